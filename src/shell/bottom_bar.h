#pragma once
// The switch between the game's modes, at the foot of the home screen and the four menu screens.

#include "state/game_root.h"

namespace marovelle {

// The frames of the bar's marker `btshow`.
enum class Tab { home = 1, prizeMachine, gamesList, gameIntro, options };

class BottomBar : public GameClip {
public:
    explicit BottomBar(Place place);
    void markTab(Tab tab) { btshow->stopAt(static_cast<int>(tab)); }

private:
    Clip* btshow;
};

}  // namespace marovelle
