#pragma once
// A character as numbers: what the code sheet shows and copies, and the way back from a scheme's numbers to
// colours.

#include "dressup/editor_tables.h"
#include "figure/palette.h"
#include "state/character.h"

namespace marovelle {

// The stored number, or for a colour its place in its palette.
std::string codeOf(const Character& look, Attribute attribute, const Palettes& palettes);

// "pname = 'Pipa';pgend = 1;" and so on, for all that a preset holds.
std::string presetLine(const Character& look, const EditorTables& tables, const Palettes& palettes);
// "haircolor = 45;eyecolor = 25;" and so on, for all that a scheme holds.
std::string schemeLine(const Character& look, const EditorTables& tables, const Palettes& palettes);

// Sets every colour but the skin's. A number without a scheme changes nothing.
void applyScheme(Character& look, int scheme, const EditorTables& tables, const Palettes& palettes);

}  // namespace marovelle
