#pragma once
// A player for each game, who watches the stage and acts only by pressing and letting go.

#include "replay/moves.h"
#include "replay/session.h"

namespace marovelle {

// From launch to the first tick of that game's get-ready.
void enterGame(Session& session, int game);

// Makes this tick's move, if any. The caller runs the tick.
void playWell(Session& session, int game);

}  // namespace marovelle
