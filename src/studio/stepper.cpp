/*
 * Lays out a minus and a plus button at the two ends of a box with a label between them, and
 * reports presses as -1 or +1. It keeps no value: the owner changes its own and then has the label
 * written.
 */
#include "studio/stepper.h"

#include "studio/scale_steps.h"

namespace marovelle {
namespace {

constexpr double buttonLength = 44;

}  // namespace

Stepper::Stepper(Place place, const Rect& box, const StepperLook& look, const std::function<void(int)>& step)
    : Clip(std::move(place)), label(add<TextField>(look.label, box, theme::label(15))) {
    add<Shape>("", theme::card(box.inset(1), theme::white, 11)).setDepth(0);
    // A square box counts as a row. In a row 120 wide the second button starts at 120 - 44 = 76;
    // in a column it is moved down instead, and the roles swap so that up is at the top.
    const bool column = box.height > box.width;
    const Rect first{box.x, box.y, column ? box.width : buttonLength, column ? buttonLength : box.height};
    const Rect last = first.moved(box.width - first.width, box.height - first.height);
    add<Button>(look.down, column ? last : first, ButtonLook{.icon = look.downIcon, .click = look.click},
                [step] { step(-1); });
    add<Button>(look.up, column ? first : last, ButtonLook{.icon = look.upIcon, .click = look.click},
                [step] { step(1); });
}

void Stepper::showScale(const Value& size) {
    if (const auto step = scaleStepOf(size)) {
        label.setText(step->label);
    }
}

}  // namespace marovelle
