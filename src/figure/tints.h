#pragma once
// Which of a character's colours goes on which layer of which part.

#include <string_view>

#include "figure/appearance.h"
#include "figure/palette.h"
#include "stage/picture.h"

namespace marovelle {

void findOutlines(const Appearance& look, const Palettes& palettes, Outlines& outlines);

void tintOutlined(Picture& picture, std::string_view fill, std::string_view outline);

// For every part but the eyes and pupils, whose two sides differ.
void tintPart(Picture& picture, Part part, const Appearance& look, const Outlines& outlines);

// For the hair's second colour and fade, which `layerOff` hides.
void tintOrHide(Clip& layer, std::string_view colour);

}  // namespace marovelle
