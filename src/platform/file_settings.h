#pragma once
// Settings as `name = value` lines. The example file that comes with the game says which settings exist,
// what their defaults are and, by the section each stands in, what kind of value it takes.

#include <filesystem>
#include <map>

#include "stage/device.h"

namespace marovelle {

std::filesystem::path exampleSettingsFile();

class FileSettings : public Settings {
public:
    // Every setting at its default.
    explicit FileSettings(Messages& messages, const std::filesystem::path& example = exampleSettingsFile());

    // Takes what a file sets. Each wrong line is named and changes nothing.
    void load(const std::filesystem::path& file);

    std::string text(std::string_view name) const override;
    bool given(std::string_view name) const override;
    std::optional<Rejected> rejected(std::string_view name) const override;

private:
    struct Setting {
        std::string section;
        std::string value;
        bool given = false;
        std::optional<Rejected> rejected = {};
    };

    Messages& messages_;
    std::map<std::string, Setting, std::less<>> settings_;
};

}  // namespace marovelle
