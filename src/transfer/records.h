#pragma once
// What travels: an account, which is the player's progress and the look of the first character, and a single
// character with its whole profile. Each is written as a form and read back from a lookup's reply.

#include "state/game_root.h"

namespace marovelle {

Form transferupload(GameRoot& root, const std::string& password);

// Puts the account over the game's own, in memory. False, with nothing changed, if the reply names no
// account.
bool transferrestore(GameRoot& root, const Form& reply);

// The character in the selected slot.
Form characterexport(const GameRoot& root, int code);

Character characterimport(const Form& reply);

}  // namespace marovelle
