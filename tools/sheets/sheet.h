#pragma once
// Lays drawings out on the stage and takes their picture.

#include <QImage>
#include <span>

#include "sheets/subjects.h"

namespace marovelle {

// One numbered page, with room for the family's columns times rows.
QImage contactSheet(Offscreen& offscreen, const SheetFamily& family, std::span<const int> numbers);

// One drawing over nothing, in the family's framing.
QImage singlePicture(Offscreen& offscreen, const SheetFamily& family, int number, int longerSide = 256);

}  // namespace marovelle
