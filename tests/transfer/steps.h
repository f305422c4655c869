#pragma once
// The taps that lead to each transfer dialog, as pieces of script.

#include <string>

#include "replay/script.h"

namespace marovelle {

inline const std::string openUpload = "home \n tap chatbt \n tap databt \n";
inline const std::string openRestore = R"(wait mapx 3
    tick 30
    tap restoredatabt
    tap agreebt
    tap continuebt
)";
inline const std::string openExport = "home \n tap profilebt \n tap custombox.exportbt \n";
inline const std::string openImport = "home \n tap profilebt \n tap custombox.importbt \n";

// Types the digits of a number, with or without its commas.
inline std::string keyIn(const std::string& number) {
    std::string steps;
    for (const char digit : number) {
        steps += digit == ',' ? "" : std::string("tap numbt") + digit + "\n";
    }
    return steps;
}

inline std::string serverSettings(const std::string& port, const std::filesystem::path& certificate) {
    return "servername = 127.0.0.1:" + port + "\ntrustedauthority = " + certificate.string() + "\n";
}

}  // namespace marovelle
