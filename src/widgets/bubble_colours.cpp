/*
 * Looks up bubble and text colours in a table loaded at construction. Both go through `read`,
 * which gives nothing for a missing row or a cell that does not parse as hexadecimal, and leaves
 * the fallback to its callers.
 */
#include "widgets/bubble_colours.h"

#include "stage/text.h"
#include "widgets/theme.h"

namespace marovelle {

BubbleColours::BubbleColours(const Device& device)
    : table_(Table::load("bubble-colours.tsv", device.assets, device.messages)) {}

std::optional<Colour> BubbleColours::read(int number, std::string_view column) const {
    const Table::Row* row = table_.find(number);
    const std::optional<int> rgb = row != nullptr ? parseInt(row->text(column), 16) : std::nullopt;
    return rgb ? std::optional<Colour>(static_cast<std::uint32_t>(*rgb)) : std::nullopt;
}

Colour BubbleColours::fill(int number) const {
    return read(number, "bubble").value_or(theme::white);
}

std::optional<Colour> BubbleColours::bubbletextcolors(int number) const {
    return read(number, "text");
}

// Frames past 32 are text colours: 35 is text colour 3.
Colour BubbleColours::swatch(int frame) const {
    return frame <= bubbleColourCount ? fill(frame)
                                      : bubbletextcolors(frame - bubbleColourCount).value_or(plainBubbleText);
}

}  // namespace marovelle
