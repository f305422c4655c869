#pragma once
// The slim strip that stands in for both bars while a character is being moved, leaving the rest of the stage
// free for taps.

#include "studio/stepper.h"
#include "studio/studio.h"

namespace marovelle {

class MovePanel : public GameClip {
public:
    MovePanel(Place place, Studio& studio);

private:
    Stepper* size_ = nullptr;
};

}  // namespace marovelle
