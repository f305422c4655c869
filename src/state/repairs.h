#pragma once
// Keeps the characters presentable, whatever a save, an import or a randomiser has put into them.

#include "state/value.h"

namespace marovelle {

class GameRoot;

// On a light skin, a shirt or pants in a skin-like colour would look like no clothes at all.
bool isLightSkin(const Value& colour);
bool isSkinLike(const Value& colour);

// In every slot, turns such clothes blue and replaces a head shape that does not exist. It neither redraws
// nor saves.
void fixcolor(GameRoot& root);

}  // namespace marovelle
