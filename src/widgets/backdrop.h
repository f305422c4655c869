#pragma once
// A numbered picture that fills the stage, or a smaller box as a thumbnail: a background or a town location.

#include "stage/picture.h"

namespace marovelle {

class Backdrop : public NumberedPicture {
public:
    explicit Backdrop(Place place, std::string family = "background")
        : NumberedPicture(std::move(place), std::move(family)) {
        setCrop(RoundRect{stageRect});
    }

    // Shrinks it to fill the box, cutting off what does not suit the box's shape.
    void fillBox(const Rect& box, double radius) {
        const double scale = std::max(box.width / stageRect.width, box.height / stageRect.height);
        setCrop(RoundRect{Rect::around(stageRect.centre(), {box.width / scale, box.height / scale}),
                          radius / scale});
        fitInto(box);
    }

protected:
    bool covers(Point point) const override { return ownBounds().contains(point); }
};

}  // namespace marovelle
