#pragma once
// The symbol of a feeling, about 55 units across and centred on its origin. Its frame is the value that a
// scene or a skit stores: nothing up to 2, then the eleven emotes.

#include "stage/picture.h"

namespace marovelle {

constexpr int noEmote = 2;
constexpr int emoteCount = 11;

class Emote : public Clip {
public:
    explicit Emote(Place place, Point position = {}, double scale = 1) : Clip(std::move(place)) {
        moveTo(position);
        setScale(scale);
        letPointerThrough();
        Emote::arrange();
    }

    // Draws the symbol this far from the origin.
    void standOff(Point offset) { symbol_.moveTo(offset); }

protected:
    void arrange() override { symbol_.stopAt(frame() - noEmote); }

private:
    NumberedPicture& symbol_ = add<NumberedPicture>("", "emote");
};

}  // namespace marovelle
