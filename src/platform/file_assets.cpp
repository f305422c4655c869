/*
 * Finds the asset folder from the environment or the program's own place, and reads and lists the
 * files below it. A file that cannot be opened is reported and yields nothing, while a folder that
 * cannot be opened gives an empty list without a message.
 */
#include "platform/file_assets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace marovelle {

std::filesystem::path sharedDataFolder() {
    std::error_code ignored;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    // A program at /opt/game/bin/game gets /opt/game/share/marovelle. If the link cannot be read,
    // the path is relative: share/marovelle.
    return program.parent_path().parent_path() / "share" / "marovelle";
}

std::filesystem::path assetFolder() {
    const char* chosen = std::getenv("MAROVELLE_ASSETS");
    return chosen != nullptr ? chosen : sharedDataFolder() / "assets";
}

std::optional<std::string> FileAssets::read(const std::string& path) {
    const std::ifstream file(folder_ / path, std::ios::binary);
    if (!file) {
        messages_.report("The asset " + (folder_ / path).string() + " is missing or cannot be read.");
        return std::nullopt;
    }
    std::ostringstream content;
    content << file.rdbuf();
    return std::move(content).str();
}

std::vector<std::string> FileAssets::list(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / folder, ignored)) {
        if (entry.is_regular_file(ignored)) {
            names.push_back(entry.path().filename().string());
        }
    }
    // The file system lists entries in no fixed order, so sorting keeps the result the same
    // between runs.
    std::ranges::sort(names);
    return names;
}

}  // namespace marovelle
