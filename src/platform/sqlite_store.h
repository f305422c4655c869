#pragma once
// The saved game as an SQLite file. It is read whole on opening, and a flush is one transaction of the keys
// that changed. A damaged file is set aside, and one that could not be read is never written to.

#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "stage/device.h"

namespace marovelle {

class Database;

class SqliteStore : public Store {
public:
    SqliteStore(const std::filesystem::path& dataFolder, Messages& messages);
    ~SqliteStore() override;

    StoredValue get(const std::string& key) const override;
    void set(const std::string& key, StoredValue value) override;
    bool flush() override;

    // What the file holds under a key, whatever has been written since the last flush.
    StoredValue flushed(const std::string& key) const;

    // There is a saved game that could not be read, so this run starts afresh and cannot be saved.
    bool hidesSavedGame() const { return hidesSavedGame_; }

    const std::filesystem::path& file() const { return file_; }

private:
    using Values = std::unordered_map<std::string, StoredValue>;

    Values open();
    void setAside();
    void writeChanges();

    std::filesystem::path file_;
    Messages& messages_;
    std::unique_ptr<Database> database_;
    Values values_;
    std::unordered_set<std::string> changed_;
    bool hidesSavedGame_ = false;
};

}  // namespace marovelle
