#pragma once
// The studio's view state, and its trip to the home screen to edit a character.

#include "state/counts.h"
#include "state/field.h"

namespace marovelle {

enum class StudioExit { home = 1, editCharacter };
enum class DressupTrip { none = 1, arriving, returning };
enum class SceneMode { save = 1, load };

struct StudioFields : virtual FieldRegistry {
    Field leavestudio{this, "leavestudio", StudioExit::home};
    Field gotodressup{this, "gotodressup", DressupTrip::none};
    Field dressslot{this, "dressslot", 1};

    Field editmode{this, "editmode", Flag::off};
    Field editprop{this, "editprop", Flag::off};
    Field totalprops{this, "totalprops", 0};
    Field posesopen{this, "posesopen", Flag::off};
    Field sideopen{this, "sideopen", 1};
    Field savemode{this, "savemode", SceneMode::save};

    // The size of the speech bubble last laid out, here or in a skit.
    Field chatheight{this, "chatheight", 1};
    Field chatscaler{this, "chatscaler", 1};
    Field chatscalery{this, "chatscalery", 1};
    FieldList chatscaleextra{this, "chatscaleextra#", positionCount, 1};
};

}  // namespace marovelle
