#pragma once
// Friend levels and the player's level, which follow from friendship points and completed quizzes alone.

namespace marovelle {

class GameRoot;

// Derives `ulevel`, `xphigh` and `xpneed` of every NPC, and `levelnum`. An NPC whose points are negative
// or not a number keeps the level it had. Saves nothing and shows nothing.
void updatelevel(GameRoot& root);

}  // namespace marovelle
