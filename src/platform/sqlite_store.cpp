/*
 * Keeps the saved game as a map in memory and writes changed keys to an SQLite table on `flush`.
 * The constructor reads the table; after that `get` and `set` touch only memory, and `set` notes
 * in `changed_` what the next flush has to write. If no database could be opened, `flush` tries
 * again, unless `hidesSavedGame_` says that a file which may hold a real game is in the way.
 */
#include "platform/sqlite_store.h"

#include "platform/database.h"

namespace marovelle {
namespace {

constexpr const char* fileName = "marovellebeta10.sqlite";

// An intact file gives the single row "ok"; the 1 ends the check at the first problem.
void checkIntegrity(const Database& database) {
    Database::Statement check(database, "PRAGMA quick_check(1)");
    if (!check.next() || check.column(0) != StoredValue("ok")) {
        throw DatabaseError("it fails its integrity check", true);
    }
}

// A missing or empty file holds nothing. Any error other than a missing path counts as data, since
// the file may be there but out of reach.
bool mayHoldData(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory
                 : size > 0;
}

}  // namespace

SqliteStore::SqliteStore(const std::filesystem::path& dataFolder, Messages& messages)
    : file_(dataFolder / fileName), messages_(messages) {
    // Asked before `open`, which can create the file.
    const bool existed = mayHoldData(file_);
    try {
        values_ = open();
    } catch (const DatabaseError& error) {
        if (error.damaged) {
            setAside();
        } else if (existed) {
            hidesSavedGame_ = true;
            messages_.report("The saved game " + file_.string() + " cannot be opened (" + error.what() +
                             "). It is left as it is, and nothing you do now will be saved.");
        } else {
            messages_.report("The saved game " + file_.string() + " cannot be made (" + error.what() + ").");
        }
    }
}

SqliteStore::~SqliteStore() = default;

SqliteStore::Values SqliteStore::open() {
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    // Stays local until the rows are read, so a failure closes the file before `setAside` moves it
    // and leaves `database_` null for `flush` to see.
    auto database = std::make_unique<Database>(file_);
    checkIntegrity(*database);
    // With a write-ahead log a flush is whole or absent after any crash, and need not wait for the disk.
    database->execute(
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
        "CREATE TABLE IF NOT EXISTS saved (key TEXT PRIMARY KEY, value) WITHOUT ROWID");

    Values values;
    for (Database::Statement rows(*database, "SELECT key, value FROM saved"); rows.next();) {
        if (const StoredValue key = rows.column(0); std::holds_alternative<std::string>(key)) {
            values.emplace(std::get<std::string>(key), rows.column(1));
        }
    }
    database_ = std::move(database);
    return values;
}

void SqliteStore::setAside() {
    std::error_code error;
    std::string aside;
    // Takes the first free number: with ".damaged-1" there already, the file becomes ".damaged-2".
    for (int copy = 1; aside.empty() || std::filesystem::exists(aside, error); ++copy) {
        aside = file_.string() + ".damaged-" + std::to_string(copy);
    }
    std::filesystem::rename(file_, aside, error);
    if (error) {
        hidesSavedGame_ = true;
        messages_.report("The saved game " + file_.string() + " is damaged and cannot be moved (" +
                         error.message() + "). Nothing you do now will be saved.");
        return;
    }
    // A log left under the old name could be taken for the new database's own. Errors are ignored,
    // as these files need not exist.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        std::filesystem::rename(file_.string() + companion, aside + companion, error);
    }
    messages_.report("The saved game was damaged, so a new game starts. The old file is kept as " + aside +
                     ".");
}

StoredValue SqliteStore::get(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? StoredValue() : found->second;
}

void SqliteStore::set(const std::string& key, StoredValue value) {
    if (StoredValue& held = values_[key]; held != value) {
        held = std::move(value);
        changed_.insert(key);
    }
}

bool SqliteStore::flush() {
    if (hidesSavedGame_) {
        return false;
    }
    try {
        if (!database_) {
            // The returned rows are dropped, as the values in memory are the ones to save.
            open();
        }
        writeChanges();
        return true;
    } catch (const DatabaseError& error) {
        messages_.report("The game could not be saved to " + file_.string() + " (" + error.what() +
                         "). It will try again at the next save.");
        return false;
    }
}

void SqliteStore::writeChanges() {
    if (changed_.empty()) {
        return;
    }
    database_->transaction([&] {
        Database::Statement write(*database_, "INSERT OR REPLACE INTO saved (key, value) VALUES (?, ?)");
        Database::Statement erase(*database_, "DELETE FROM saved WHERE key = ?");
        for (const std::string& key : changed_) {
            // `set` made an entry for each changed key, so `at` finds it. An empty value is saved
            // by deleting its row.
            const StoredValue& value = values_.at(key);
            (std::holds_alternative<std::monostate>(value) ? erase.with({key}) : write.with({key, value}))
                .next();
        }
    });
    // Reached only if the transaction succeeded; after an exception the keys stay marked and the
    // next flush writes them again.
    changed_.clear();
}

// Asks the database and not the map, so changes that still wait for a flush do not show.
StoredValue SqliteStore::flushed(const std::string& key) const {
    if (!database_) {
        return {};
    }
    Database::Statement row(*database_, "SELECT value FROM saved WHERE key = ?");
    return row.with({key}).next() ? row.column(0) : StoredValue();
}

}  // namespace marovelle
