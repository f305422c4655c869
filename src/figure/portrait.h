#pragma once
// A character's head and shoulders, framed in a box of the parent's. It takes no presses.

#include "figure/figure.h"

namespace marovelle {

class Portrait : public Clip {
public:
    Portrait(Place place, const Rect& box, double cornerRadius = 0);

    // Always standing at ease, and at one size whatever the character's height.
    void dress(const Character& look);

private:
    Clip& holder_ = add("");
    Figure& figure_ = holder_.add<Figure>("char");
};

}  // namespace marovelle
