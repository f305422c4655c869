#pragma once
// A figure that runs left or right to `clickPoint`, `v` units a tick, and stops up to one step short of it.

#include "minigames/sprite.h"

namespace marovelle {

class Runner : public Sprite {
public:
    using Sprite::Sprite;

    // Part of a game's set-up. The figure steps after the game's own tick.
    void setUp(Action onArrival = {});

    void headFor(double targetX);
    void halt() { moving_ = false; }

private:
    void step();

    Action onArrival_;
    bool moving_ = false;
};

}  // namespace marovelle
