#pragma once
// Where the player's saved game and settings live, and the lock that keeps a second copy of the game out.

#include <filesystem>

namespace marovelle {

std::filesystem::path standardDataFolder();
std::filesystem::path standardSettingsFile();

// Held until it is destroyed or the process ends, however that happens.
class DataLock {
public:
    // Makes the folder if need be.
    explicit DataLock(const std::filesystem::path& dataFolder);
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();

    // A folder that cannot be locked at all counts as free; the store says what is wrong with it.
    bool heldByAnother() const { return heldByAnother_; }

private:
    int descriptor_ = -1;
    bool heldByAnother_ = false;
};

}  // namespace marovelle
