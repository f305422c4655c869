/*
 * Wraps SQLite's C interface so that handles are freed by their owners and failing result codes
 * become exceptions through `check`. A `Statement` is prepared once, then given values by `with`
 * and stepped by `next`, after which `column` reads the current row. It keeps a reference to its
 * `Database`, which must outlive it.
 */
#include "platform/database.h"

#include <sqlite3.h>

namespace marovelle {

Database::Database(const std::filesystem::path& file) : handle_(nullptr, sqlite3_close) {
    constexpr int lockPatienceMilliseconds = 100;
    sqlite3* opened = nullptr;
    const int result = sqlite3_open(file.c_str(), &opened);
    // SQLite usually gives a handle even when opening fails. It is owned before the check, so that
    // the message can be read from it and the throw still closes it.
    handle_.reset(opened);
    check(result);
    sqlite3_busy_timeout(opened, lockPatienceMilliseconds);
}

void Database::check(int result) const {
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE) {
        // Our statements are sound, so a plain error means that the tables are not ours.
        const bool damaged = result == SQLITE_NOTADB || result == SQLITE_CORRUPT || result == SQLITE_ERROR;
        throw DatabaseError(sqlite3_errmsg(handle_.get()), damaged);
    }
}

void Database::execute(const char* sql) const {
    check(sqlite3_exec(handle_.get(), sql, nullptr, nullptr, nullptr));
}

void Database::transaction(const std::function<void()>& work) const {
    // IMMEDIATE takes the write lock at once, so any wait for another writer happens here and not
    // halfway through `work`.
    execute("BEGIN IMMEDIATE");
    try {
        work();
        execute("COMMIT");
    } catch (...) {
        // The result is ignored, because a throw here would replace the error being passed on.
        sqlite3_exec(handle_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Database::Statement::Statement(const Database& database, const char* sql)
    : database_(database), handle_(nullptr, sqlite3_finalize) {
    sqlite3_stmt* prepared = nullptr;
    database_.check(sqlite3_prepare_v2(database_.handle_.get(), sql, -1, &prepared, nullptr));
    handle_.reset(prepared);
}

Database::Statement& Database::Statement::with(const std::vector<StoredValue>& values) {
    // A statement that has been stepped must be reset before it can be bound again. Clearing
    // leaves NULL in each place that the loop does not bind, which is also how a value that is
    // neither number nor text is stored.
    sqlite3_reset(handle_.get());
    sqlite3_clear_bindings(handle_.get());
    int place = 0;
    for (const StoredValue& value : values) {
        ++place;
        if (const auto* number = std::get_if<double>(&value)) {
            database_.check(sqlite3_bind_double(handle_.get(), place, *number));
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            database_.check(sqlite3_bind_text64(handle_.get(), place, text->data(), text->size(),
                                                SQLITE_TRANSIENT, SQLITE_UTF8));
        }
    }
    return *this;
}

bool Database::Statement::next() {
    const int result = sqlite3_step(handle_.get());
    database_.check(result);
    return result == SQLITE_ROW;
}

StoredValue Database::Statement::column(int index) const {
    switch (sqlite3_column_type(handle_.get(), index)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return sqlite3_column_double(handle_.get(), index);
        case SQLITE_TEXT: {
            // The text is fetched before its size, as SQLite advises. The size counts bytes, so
            // text with a zero byte inside comes back whole.
            const unsigned char* bytes = sqlite3_column_text(handle_.get(), index);
            return std::string(bytes, bytes + sqlite3_column_bytes(handle_.get(), index));
        }
        default:
            return {};
    }
}

}  // namespace marovelle
