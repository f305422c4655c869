#pragma once
// The pictures that stand for the games on the list, the intro and the results.

#include "widgets/backdrop.h"

namespace marovelle {

// Frame n shows game n, framed in the box.
class Poster : public Clip {
public:
    Poster(Place place, const Rect& box);

protected:
    void arrange() override { picture_.stopAt(frame()); }

private:
    Backdrop& picture_ = add<Backdrop>("", "minigame/poster");
};

// The rosette that marks the bonus game.
class BonusBadge : public Clip {
public:
    BonusBadge(Place place, Point centre);
};

}  // namespace marovelle
