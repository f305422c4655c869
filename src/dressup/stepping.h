#pragma once
// Stepping through a part's items with its arrows. An arrow that is held steps again every few ticks.

#include "figure/parts.h"
#include "widgets/button.h"

namespace marovelle {

constexpr int noArrowHeld = 1;

// The item before (-1) or after (+1). The boys' hair follows the girls', and the last item leads to the
// first.
int steppedItem(const PartInfo& part, int number, int step);

// One step of the arrow in `holddown`, if that is one.
void custupdate(GameRoot& root);

// Repeats the held arrow. While one is held it is on frame 2 and covers the screen; any release ends the
// hold.
class HoldCatcher : public GameClip {
public:
    explicit HoldCatcher(Place place);

    void hold(int code);

private:
    void repeat();
};

}  // namespace marovelle
