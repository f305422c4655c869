#pragma once
// All that is left of the interface while the player takes a picture: the button that brings it back. The
// button fades after a moment, so as not to be in the picture, and shows again at any touch.

#include "stage/animation.h"

namespace marovelle {

class CleanView : public Animation {
public:
    CleanView(Place place, Action leave);
};

}  // namespace marovelle
