#pragma once
// The picture of a switch: off on frame 1, on on frame 2. A button over it or round it does the switching.

#include "stage/shape.h"
#include "widgets/theme.h"

namespace marovelle {

class Toggle : public Clip {
public:
    Toggle(Place place, Point centre) : Clip(std::move(place)) {
        moveTo(centre);
        Toggle::arrange();
    }

    void setOn(bool on) { stopAt(on ? 2 : 1); }

protected:
    void arrange() override {
        const bool on = frame() == 2;
        track_.setFill(on ? theme::mint : Colour(0xC9C0DD));
        knob_.setX(on ? 13 : -13);
    }

private:
    Shape& track_ = add<Shape>("", theme::card(Rect::around({}, {56, 30}), theme::mint, 15));
    Shape& knob_ = add<Shape>("", theme::card(Rect::around({}, {22, 22}), theme::white, 11));
};

}  // namespace marovelle
