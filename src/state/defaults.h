#pragma once
// The starting values that a field's declaration cannot give, because they are drawn by chance or read
// from a table, and the return to a new game.

#include "state/field_registry.h"

namespace marovelle {

class GameRoot;

// Once for each launch; starting a new game does not repeat it.
void bootDefaults(GameRoot& root);

// Puts everything that is saved back to its default, draws a new account and names the prizes.
void newGameDefaults(GameRoot& root);

void resetGroup(GameRoot& root, SaveGroup group);

}  // namespace marovelle
