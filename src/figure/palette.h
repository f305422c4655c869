#pragma once
// The colours that a character can have, and the outline that goes with each. A colour is kept as a text,
// "0x" and six capital hexadecimal digits, and only that exact text is found in a palette.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/device.h"

namespace marovelle {

// Switches off the hair's second colour and its fade. Anywhere else it is plain black.
constexpr std::string_view layerOff = "0x000000";
constexpr int layerOffIndex = 121;

class Palette {
public:
    Palette(const std::string& file, const Device& device);

    // Counted from 1, like the swatches. Any other index gives `layerOff`.
    std::string colour(int index) const;
    int swatches() const { return static_cast<int>(entries_.size()); }

    // Nothing for a colour without a swatch, such as `layerOff`.
    std::optional<int> swatchOf(std::string_view colour) const;
    std::optional<std::string> outlineOf(std::string_view colour) const;

private:
    struct Entry {
        std::string colour;
        std::string outline;
    };
    std::vector<Entry> entries_;
};

// `stage.once<Palettes>()`
struct Palettes {
    explicit Palettes(const Device& device)
        : mainpalette("figure/main-palette.tsv", device), skinpalette("figure/skin-palette.tsv", device) {}

    // The number by which presets and the code sheet know a main colour.
    std::optional<int> mainIndexOf(std::string_view colour) const {
        return colour == layerOff ? layerOffIndex : mainpalette.swatchOf(colour);
    }

    Palette mainpalette;
    Palette skinpalette;
};

}  // namespace marovelle
