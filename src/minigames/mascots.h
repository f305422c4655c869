#pragma once
// The games' animal hosts, each put together from the pieces in its folder under `minigame/`.

#include "stage/picture.h"

namespace marovelle {

// The frames of a host's `head`. The second is a smile or a sigh, as its game needs.
enum class Face { plain = 1, moved, hurt };

class Head : public NumberedPicture {
public:
    Head(Place place, const std::string& folder, Point position = {});
    void showFace(Face face) { stopAt(static_cast<int>(face)); }
};

// A host on two feet, facing right, with the looping labels "still", "run" and "dash".
class Walker : public Clip {
public:
    struct Build {
        std::string folder;
        double headY;
        Point tail;
    };

    Walker(Place place, const Build& build);
    void showFace(Face face) { head_.showFace(face); }

protected:
    void arrange() override;

private:
    Picture& speedLines_;
    Picture& backFoot_;
    Picture& frontFoot_;
    Clip& trunk_;
    Picture& tail_;
    Head& head_;
};

// A host that stays in its place, nods along and may swing one arm.
class Performer : public Clip {
public:
    struct Build {
        std::string folder;
        std::string body;
        double headY;
        std::string arm = {};
        Point shoulder = {};
    };

    Performer(Place place, const Build& build, Point feet);
    void showFace(Face face) { head_.showFace(face); }

    // Call it every tick.
    void keepTime();

    // Looks pleased or pained for a moment.
    void react(bool pleased);

private:
    Picture& arm_;
    Head& head_;
    int ticks_ = 0;
    int reactionTicks_ = 0;
};

}  // namespace marovelle
