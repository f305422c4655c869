#pragma once
// Two buttons with a value between them, along a row or, in a tall box, up a column. Add it without a name
// for the three to count as children of its owner.

#include "widgets/button.h"

namespace marovelle {

struct StepperLook {
    std::string down;  // the three instance names
    std::string label;
    std::string up;
    std::string downIcon = "zoom-out";
    std::string upIcon = "zoom-in";
    Click click = Click::normal;
};

class Stepper : public Clip {
public:
    // `step` is told -1 or +1.
    Stepper(Place place, const Rect& box, const StepperLook& look, const std::function<void(int)>& step);

    // Writes the label of a size. A value that is no size leaves the label as it is.
    void showScale(const Value& size);

    TextField& label;
};

}  // namespace marovelle
