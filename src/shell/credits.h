#pragma once
// Who made the game and what it is made with. Frame 2 is the main page and frame 3 the list of the town's
// cast. Every link's address is a setting.

#include "state/game_root.h"

namespace marovelle {

class Credits : public GameClip {
public:
    explicit Credits(Place place);
};

}  // namespace marovelle
