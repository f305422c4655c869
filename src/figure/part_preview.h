#pragma once
// One part on its own, in a character's colours, fitted into a box of the parent's: a chooser's tile or a
// stepper's preview. Its frame is the number shown. It takes no presses.

#include "figure/tints.h"

namespace marovelle {

class PartPreview : public Clip {
public:
    // With an empty box, the part stays where it lies on the figure at rest.
    PartPreview(Place place, const Rect& box);

    // Empty for `notWorn`.
    void showPart(Part part, int number, const Character& colours);

    // The one that the character wears.
    void showPart(Part part, const Character& look) {
        showPart(part, look[infoOf(part).attribute].integer(), look);
    }
    // Until the next `showPart`, shows a pair of eyes by its left one, without the pupil.
    void keepBareLeftEye();

private:
    void build(Part part);
    void addHead(bool withHair);

    Rect box_;
    std::optional<Part> part_;
    Clip& content_ = add("");
    std::vector<NumberedPicture*> shares_;
    std::vector<NumberedPicture*> plainHair_;
};

}  // namespace marovelle
