#pragma once
// The 32 swatches from which a line editor takes the colour of a bubble or of its text. It opens in a `Panel`
// with the colour in use marked, and closes with the first pick.

#include "widgets/dialog.h"

namespace marovelle {

// Also the frame of the list's `colors`.
enum class BubblePart { bubble = 1, text };

struct ColourListChoice {
    std::function<BubblePart()> part;
    std::function<Value&()> colour;  // where the number is kept
    Action changed;                  // after a pick, before the panel closes
};

class ColourList : public Dialog {
public:
    ColourList(Place place, const ColourListChoice& choice);
};

}  // namespace marovelle
