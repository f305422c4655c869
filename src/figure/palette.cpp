/*
 * Loads colours and their outlines from a table into a list in row order, and looks them up by
 * number or by text. The number of a swatch is its position plus one, so moving a row changes
 * which colour a number gives.
 */
#include "figure/palette.h"

#include <algorithm>

#include "stage/table.h"

namespace marovelle {

Palette::Palette(const std::string& file, const Device& device) {
    const Table table = Table::load(file, device.assets, device.messages);
    for (const Table::Row& row : table.rows()) {
        entries_.push_back({row.text("colour"), row.text("outline")});
    }
}

std::string Palette::colour(int index) const {
    return index >= 1 && index <= swatches() ? entries_[static_cast<std::size_t>(index - 1)].colour
                                             : std::string(layerOff);
}

std::optional<int> Palette::swatchOf(std::string_view colour) const {
    const auto found = std::ranges::find(entries_, colour, &Entry::colour);
    // The first match wins: at position 0 it is swatch 1.
    return found == entries_.end() ? std::nullopt
                                   : std::optional(static_cast<int>(found - entries_.begin()) + 1);
}

std::optional<std::string> Palette::outlineOf(std::string_view colour) const {
    const auto found = std::ranges::find(entries_, colour, &Entry::colour);
    return found == entries_.end() ? std::nullopt : std::optional(found->outline);
}

}  // namespace marovelle
