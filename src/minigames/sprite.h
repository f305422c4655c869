#pragma once
// Something that moves through a game and can touch others, by the box of its child `hitbox`. Taps pass
// through it.

#include <cmath>

#include "stage/picture.h"
#include "state/game_root.h"

namespace marovelle {

// An unseen box that only counts for overlaps.
class Zone : public Clip {
public:
    Zone(Place place, const Rect& box) : Clip(std::move(place)) {
        setHitBox(box);
        letPointerThrough();
        hide();
    }
};

class Sprite : public GameClip {
public:
    Sprite(Place place, Point position, const Rect& box)
        : GameClip(std::move(place)), hitbox(add<Zone>("hitbox", box)) {
        moveTo(position);
        letPointerThrough();
    }

    bool touches(const Sprite& other) const { return hitbox.overlaps(other.hitbox); }
    void moveBy(double dx, double dy) { moveTo(x() + dx, y() + dy); }

    Zone& hitbox;
};

// A sprite whose picture spins while its box stays upright.
class Tumbler : public Sprite {
public:
    Tumbler(Place place, Point position, Size size, std::string pictureName, const std::string& family,
            int number)
        : Sprite(std::move(place), position, Rect::around({}, size)),
          picture_(add<NumberedPicture>(std::move(pictureName), family)) {
        picture_.stopAt(number);
    }

    void spin(double degrees) { picture_.setRotation(std::remainder(picture_.rotation() + degrees, 360)); }

private:
    NumberedPicture& picture_;
};

}  // namespace marovelle
