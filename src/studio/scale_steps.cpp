/*
 * Looks up sizes by a step number that counts from 1, and moves such a number along the table:
 * step 1 is x1.00, step 9 is x3.00 and step 10 is x0.50.
 */
#include "studio/scale_steps.h"

#include <array>

#include "state/field.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr int stepCount = 14;
constexpr std::array<ScaleStep, stepCount> scalesteps{{
    {1.00, 0, "x1.00"},
    {1.25, 45, "x1.25"},
    {1.50, 90, "x1.50"},
    {1.75, 135, "x1.75"},
    {2.00, 180, "x2.00"},
    {2.25, 225, "x2.25"},
    {2.50, 270, "x2.50"},
    {2.75, 315, "x2.75"},
    {3.00, 350, "x3.00"},
    {0.50, 0, "x0.50"},
    {0.60, 0, "x0.60"},
    {0.70, 0, "x0.70"},
    {0.80, 0, "x0.80"},
    {0.90, 0, "x0.90"},
}};

}  // namespace

std::optional<ScaleStep> scaleStepOf(const Value& step) {
    const Index index(step);
    return index.within(stepCount) ? std::optional(scalesteps.at(index.offset())) : std::nullopt;
}

void stepScale(Value& step, int direction) {
    // 14 + 1 wraps to 1 and 1 - 1 to 14, so a step down from x1.00 gives x0.90.
    step = wrapped(step.integer() + direction, 1, stepCount);
}

}  // namespace marovelle
