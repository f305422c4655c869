#pragma once
// A clip that draws one box, rounded, filled and outlined as asked. Buttons, panels and bars are made of
// these, so that they can be any size; everything else is artwork.

#include "stage/clip.h"

namespace marovelle {

class Shape : public Clip {
public:
    Shape(Place place, const ShapeLook& look) : Clip(std::move(place)), look_(look) {}

    const ShapeLook& look() const { return look_; }
    void setLook(const ShapeLook& look) { change(look_, look); }
    void setBox(const Rect& box) { change(look_.box, box); }
    void setFill(Colour fill) { change(look_.fill, fill); }

protected:
    void draw(Canvas& canvas, const Placement& placement) const override { canvas.draw(look_, placement); }
    Rect ownBounds() const override { return look_.box; }
    bool covers(Point point) const override { return look_.box.contains(point); }

private:
    ShapeLook look_;
};

}  // namespace marovelle
