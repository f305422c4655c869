#pragma once
// A small figure in one pose, fitted into a box of the parent's. Its frame, and that of its child `char`, is
// the stance shown, still or animated. It takes no presses.

#include "figure/figure.h"
#include "stage/animation.h"

namespace marovelle {

class PoseThumbnail : public Clip {
public:
    PoseThumbnail(Place place, const Rect& box);

    // Moves and scales the figure to stand in another box.
    void fitInto(const Rect& box);

    // At one size whatever the character's height.
    void dress(const Character& look);
    void showStance(int stance) { stopAt(stance); }

protected:
    void arrange() override { picture_.stopAt(frame()); }

private:
    Animation& picture_ = add<Animation>("char", 1);
    Figure& figure_ = picture_.add<Figure>("");
};

}  // namespace marovelle
