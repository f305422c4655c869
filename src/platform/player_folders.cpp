/*
 * Derives the player's paths from the system's standard locations, and locks the data folder
 * itself through an open descriptor, so no lock file is needed.
 */
#include "platform/player_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cerrno>

namespace marovelle {
namespace {

std::filesystem::path ownFolderIn(QStandardPaths::StandardLocation location) {
    return std::filesystem::path(QStandardPaths::writableLocation(location).toStdString()) / "marovelle";
}

}  // namespace

std::filesystem::path standardDataFolder() {
    return ownFolderIn(QStandardPaths::GenericDataLocation);
}

std::filesystem::path standardSettingsFile() {
    return ownFolderIn(QStandardPaths::GenericConfigLocation) / "settings.ini";
}

DataLock::DataLock(const std::filesystem::path& dataFolder) {
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder, ignored);
    // Close-on-exec keeps a program started from here from inheriting the descriptor, which could
    // hold the lock after this process ends.
    descriptor_ = open(dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Does not wait. Only a lock held elsewhere sets the flag; other errors leave it false.
    heldByAnother_ = descriptor_ >= 0 && flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

DataLock::~DataLock() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

}  // namespace marovelle
