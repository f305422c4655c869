#pragma once
// Dressing a character from the preset table: the player's slot, the two NPCs of a place in town, or a
// picture.

#include "state/character.h"

namespace marovelle {

class GameRoot;
class Stage;

// The screen that shows NPCs implements this, to hear when their looks have been filled.
class NpcFigures {
public:
    virtual void updatenpcs() = 0;

protected:
    ~NpcFigures() = default;
};

// Applies preset `pickpreset` to the selected slot on the title and at home, and redraws it at home. In town
// it fills the looks of the location's NPCs instead, from place `npcload` on. A number without a row applies
// the last row again.
void presetgo(GameRoot& root);

// The character that a preset gives, for a thumbnail or a portrait. The default one if there is no such row.
Character presetLook(Stage& stage, int number);

}  // namespace marovelle
