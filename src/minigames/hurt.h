#pragma once
// What being hit does to the player's figure: a pained face, and a spell of blinking red in which it is safe.

#include "minigames/mascots.h"
#include "state/game_root.h"

namespace marovelle {

// What `minigethit` holds. In the catch game it is a fruit that touches the figure.
enum class Touch { ready = 1, touched, recovering };

constexpr int painedTicks = 20;

// Counts `facetimer` down and gives the face to show.
Face tickFace(GameRoot& root);

void resetRecovery(GameRoot& root, Clip& figure);

// Begins the recovery after a touch in this tick, and then returns true; otherwise carries it on.
bool tickRecovery(GameRoot& root, Clip& figure);

}  // namespace marovelle
