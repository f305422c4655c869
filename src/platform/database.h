#pragma once
// A connection to an SQLite file, and the statements run on it. Every failure throws `DatabaseError`.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "stage/device.h"

struct sqlite3;
struct sqlite3_stmt;

namespace marovelle {

struct DatabaseError : std::runtime_error {
    DatabaseError(const std::string& reason, bool fileIsDamaged)
        : std::runtime_error(reason), damaged(fileIsDamaged) {}

    // The fault is in what the file holds, not in reaching it.
    bool damaged;
};

class Database {
public:
    class Statement {
    public:
        Statement(const Database& database, const char* sql);

        // Starts again with these values in place of the question marks.
        Statement& with(const std::vector<StoredValue>& values);

        // Runs up to the next row; false when there are no more.
        bool next();
        StoredValue column(int index) const;

    private:
        const Database& database_;
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> handle_;
    };

    explicit Database(const std::filesystem::path& file);

    void execute(const char* sql) const;

    // Makes all the writes of `work` or none.
    void transaction(const std::function<void()>& work) const;

private:
    void check(int result) const;

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle_;
};

}  // namespace marovelle
