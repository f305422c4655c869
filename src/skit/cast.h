#pragma once
// The two speakers of the part on show. Its frame is the layout. Within one layout each side keeps its
// figure, so that an animated pose plays on from part to part; another layout brings fresh ones.

#include "figure/figure.h"
#include "widgets/speech_bubble.h"

namespace marovelle {

class Cast : public GameClip {
public:
    // It starts in the first layout with both figures at ease, and notes that in the root.
    Cast(Place place, BubbleRuler& ruler);

    void updatemakerchars();

private:
    struct Side {
        Clip* container = nullptr;
        Figure* figure = nullptr;
        int textColour = 0;  // the last one that the table has
    };

    void build(int layout);
    void stageSide(int side);
    void speak(int side, const Character& look);
    Side& at(int side) { return sides_.at(Index(side).offset()); }

    BubbleRuler& ruler_;
    std::array<Side, skitSideCount> sides_;
};

}  // namespace marovelle
