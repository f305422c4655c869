#pragma once
// The skit's layouts, each staged by the real player with two speakers, a short line and a long one.

#include "sheets/subjects.h"

namespace marovelle {

// The stage's root must be a `GameRoot`.
SheetFamily layoutFamily(Offscreen& offscreen);

}  // namespace marovelle
