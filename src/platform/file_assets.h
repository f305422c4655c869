#pragma once
// The assets as files in a folder.

#include <filesystem>

#include "stage/device.h"

namespace marovelle {

// `share/marovelle` beside the folder that holds the running program.
std::filesystem::path sharedDataFolder();

// Its `assets`, unless the environment variable MAROVELLE_ASSETS names another folder.
std::filesystem::path assetFolder();

class FileAssets : public Assets {
public:
    explicit FileAssets(Messages& messages, std::filesystem::path folder = assetFolder())
        : messages_(messages), folder_(std::move(folder)) {}

    std::optional<std::string> read(const std::string& path) override;
    std::vector<std::string> list(const std::string& folder) override;

private:
    Messages& messages_;
    std::filesystem::path folder_;
};

}  // namespace marovelle
