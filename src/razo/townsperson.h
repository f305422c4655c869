#pragma once
// One of the two people standing at a location: a figure with a name over its head, and the box in which a
// tap starts a chat.

#include "widgets/speech.h"

namespace marovelle {

constexpr double townFigureScale = 0.74;

class Townsperson : public GameClip {
public:
    Townsperson(Place place, int npcPlace, Handler onTap);

    // Draws whoever has this place at the current location, or hides if nobody has.
    void update();

private:
    int place_;
    Figure& figure_;
    Speech& speech_;
};

}  // namespace marovelle
