#pragma once
// The controls of the selected character: a row of tools on the toolbar, and the size and turn steppers at
// the edge of the stage. Its frame says which edge: the right on 1, and the left on 2.

#include "figure/avatar.h"
#include "studio/stepper.h"
#include "studio/studio.h"

namespace marovelle {

class Poser : public GameClip {
public:
    static constexpr int steppersRight = 1;
    static constexpr int steppersLeft = 2;

    // `row` is its share of the toolbar.
    Poser(Place place, const Rect& row, Studio& studio);

    void showSelected();

protected:
    void arrange() override;

private:
    void addTools(const Rect& row);
    Stepper& addStepper(const Rect& column, const std::string& caption, const StepperLook& look,
                        const std::function<void(int)>& step);

    Studio& studio_;
    Avatar& avatar_;
    Clip& steppers_ = add("");
    Stepper& size_;
    Stepper& turn_;
};

}  // namespace marovelle
