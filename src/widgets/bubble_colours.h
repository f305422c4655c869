#pragma once
// The 32 colours of a speech bubble and the 32 of its text: `stage.once<BubbleColours>()`.

#include <optional>

#include "stage/colour.h"
#include "stage/device.h"
#include "stage/table.h"

namespace marovelle {

constexpr int bubbleColourCount = 32;

// What a line is written in until it is given a colour from the table.
constexpr Colour plainBubbleText = 0x331E43;

class BubbleColours {
public:
    explicit BubbleColours(const Device& device);

    // White for a number that has no colour.
    Colour fill(int number) const;

    // Nothing for a number that has no colour: the text then keeps the one it has.
    std::optional<Colour> bubbletextcolors(int number) const;

    // Both sets as one strip: the bubble colours, then the text colours.
    Colour swatch(int frame) const;

private:
    std::optional<Colour> read(int number, std::string_view column) const;

    Table table_;
};

}  // namespace marovelle
