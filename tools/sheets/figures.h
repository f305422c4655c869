#pragma once
// The sheets that show figures: each part worn, whole outfits, the stances and the animated poses.

#include "sheets/subjects.h"

namespace marovelle {

std::vector<SheetFamily> figureFamilies(Offscreen& offscreen);

}  // namespace marovelle
