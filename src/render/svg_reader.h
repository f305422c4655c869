#pragma once
// Reads one piece of artwork. Qt's SVG renderer paints it once onto a device that keeps the strokes
// instead of making pixels of them.

#include <optional>
#include <string>

#include "render/drawing.h"

namespace marovelle {

// Nothing if the text is not well-formed SVG. Marks inside a group whose id is "section-NAME" get that name.
std::optional<Drawing> readSvg(const std::string& text);

}  // namespace marovelle
