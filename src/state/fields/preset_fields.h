#pragma once
// The preset that is being applied.

#include "state/character.h"
#include "state/field.h"

namespace marovelle {

struct PresetFields : virtual FieldRegistry {
    PresetFields();

    Field pickpreset{this, "pickpreset", 1};
    Field pagepreset{this, "pagepreset", 1};
    Field npcload{this, "npcload", 1};  // the NPC place to fill next

    // Its core attributes (`pname`, `pfron`), with palette numbers in place of colours.
    Character presetscratch;
    void resetPresetScratch();
};

}  // namespace marovelle
