#pragma once
// The end of a run. It rests unseen on frame 1; played from there or from frame 2 it shows a banner, and
// then a card that pays the gems, keeps the best score, saves, and offers the ways on.

#include "stage/clip.h"

namespace marovelle {

class Results : public Clip {
public:
    explicit Results(Place place);

    // From the game's end on, while it plays and after it stops.
    bool started() const { return playing() || frame() > 1; }

protected:
    void arrange() override;

private:
    class Banner;
    class Card;

    Ref<Banner> banner_;
    Ref<Card> card_;
};

}  // namespace marovelle
