#pragma once
// The characters in their slots, the looks of the two NPCs on screen, and what drawing a figure leaves
// behind for the next time.

#include "state/character.h"
#include "state/counts.h"
#include "state/field.h"

namespace marovelle {

struct CharacterFields : virtual FieldRegistry {
    CharacterFields();

    Character& character(Index slot) { return characters[slot]; }
    const Character& character(Index slot) const { return characters[slot]; }
    Character& npcLook(Index place) { return npcLooks[place]; }
    const Character& npcLook(Index place) const { return npcLooks[place]; }

    CharacterList characters{swapSlot};     // `hat3`
    CharacterList npcLooks{npcPlaceCount};  // `npchat2`; only the attributes of the look have names

    // Every attribute by slot: `fronthair[slot]`, `namex[slot]` and so on.
#define MAROVELLE_ROW(name, ...) AttributeColumn name{characters, Attribute::name};
    MAROVELLE_ATTRIBUTES(MAROVELLE_ROW)
#undef MAROVELLE_ROW

    // The outline colours last found: without an index at home and for NPCs, by slot in the studio and skits.
    FieldAndList skinoutline{this, "skinoutline", positionCount, ""};
    FieldAndList hairoutline{this, "hairoutline", positionCount, ""};
    FieldAndList eye1outline{this, "eye1outline", positionCount, ""};
    FieldAndList eye2outline{this, "eye2outline", positionCount, ""};
    FieldAndList pupil1outline{this, "pupil1outline", positionCount, ""};
    FieldAndList pupil2outline{this, "pupil2outline", positionCount, ""};
    FieldAndList showweapon{this, "showweapon", positionCount};

    // The profile labels of the character last drawn.
    Field currentjob{this, "currentjob", ""};
    Field currenttrait{this, "currenttrait", ""};
    Field currentrelationship{this, "currentrelationship", ""};

    // The stance last applied to the home figure (1) or a skit speaker (1, 2); 0 has it applied again.
    FieldList oldpose{this, "oldpose#", skitSideCount, 1};
    Field oldheightx{this, "oldheightx", 1};  // the real height during a close-up
};

}  // namespace marovelle
