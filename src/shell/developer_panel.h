#pragma once
// Changes gems, stamina, prizes and friendship in large steps. The home screen keeps it hidden, so that
// players never meet it; show it by hand while working on the game.

#include "state/game_root.h"

namespace marovelle {

class DeveloperPanel : public GameClip {
public:
    explicit DeveloperPanel(Place place);
};

}  // namespace marovelle
