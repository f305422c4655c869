#pragma once
// A fixture with a folder of its own to write in.

#include <gmock/gmock.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/offscreen.h"

namespace marovelle {

struct ScratchFolder : testing::Test, OffscreenQt {
    std::filesystem::path write(const std::string& name, const std::string& content) const {
        std::ofstream(folder / name, std::ios::binary) << content;
        return folder / name;
    }

    static std::string contentOf(const std::filesystem::path& file) {
        std::ostringstream content;
        content << std::ifstream(file, std::ios::binary).rdbuf();
        return content.str();
    }

    // Runs a shell command in the folder.
    void shell(const std::string& command) const {
        ASSERT_EQ(std::system(("cd '" + folder.string() + "' && " + command).c_str()), 0) << command;
    }

    QTemporaryDir temporary;
    std::filesystem::path folder = temporary.path().toStdString();
    NotedMessages messages;
};

}  // namespace marovelle
