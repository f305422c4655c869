#pragma once
// The fourteen sizes of a figure or a prop, in the order that the steppers walk them: up from x1.00 to x3.00,
// then round by the small ones.

#include <optional>

#include "state/value.h"

namespace marovelle {

struct ScaleStep {
    double factor;
    double groundOffset;  // how far below a tap the feet go, so that a large thing stays in view
    const char* label;
};

// Nothing for a value that is no step.
std::optional<ScaleStep> scaleStepOf(const Value& step);

// One step up (+1) or down (-1), going round at the ends.
void stepScale(Value& step, int direction);

}  // namespace marovelle
