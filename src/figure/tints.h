#pragma once
// Which of a character's colours goes on which layer of which part.

#include <array>

#include "figure/palette.h"
#include "figure/parts.h"
#include "stage/picture.h"
#include "state/character.h"

namespace marovelle {

inline constexpr std::array<Attribute, 2> eyeColours{Attribute::eye1color, Attribute::eye2color};
inline constexpr std::array<Attribute, 2> pupilColours{Attribute::pupil1color, Attribute::pupil2color};

// The outline colours last found. One stays as it is while its colour is in no palette.
struct Outlines {
    Value skin;
    Value hair;
    std::array<Value, 2> eye;
    std::array<Value, 2> pupil;
};

void findOutlines(const Character& look, const Palettes& palettes, Outlines& outlines);

void tintOutlined(Picture& picture, const Value& fill, const Value& outline);

// For every part but the eyes and pupils, whose two sides differ.
void tintPart(Picture& picture, Part part, const Character& look, const Outlines& outlines);

// For the hair's second colour and fade, which `layerOff` hides, or a stored 0.
void tintOrHide(Clip& layer, const Value& colour);

}  // namespace marovelle
