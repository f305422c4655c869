#pragma once
// A bare face that belongs to no character, fitted into a box of the parent's. It shows only the features
// that a part overrides, and takes no presses.

#include "figure/dressing.h"

namespace marovelle {

class FacePreview : public Clip {
public:
    FacePreview(Place place, const Rect& box);

    void showFace(const SkitFace& face);

private:
    Picture& skin_ = add<Picture>("", "chin/1");
    NumberedPicture& blush = add<NumberedPicture>("blush", "blush");
    Eyes& eyes = add<Eyes>("eyes");
    NumberedPicture& mouth = add<NumberedPicture>("mouth", "mouth");
    NumberedPicture& eyebrows = add<NumberedPicture>("eyebrows", "eyebrows");
};

}  // namespace marovelle
