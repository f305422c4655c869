/*
 * Hands its frame down to `picture_`, whose script puts the figure into that stance, while size
 * and clothes are set separately.
 */
#include "widgets/pose_thumbnail.h"

#include <algorithm>

namespace marovelle {

PoseThumbnail::PoseThumbnail(Place place, const Rect& box) : Clip(std::move(place)) {
    fitInto(box);
    picture_.animate([this](int stance) { figure_.takeStance(stance); });
    letPointerThrough();
}

void PoseThumbnail::fitInto(const Rect& box) {
    constexpr Rect reach{-125, -312, 250, 326};
    // The smaller ratio keeps the whole reach inside: a box of 100 x 100 gives about 0.31, set by
    // the height.
    const double scale = std::min(box.width / reach.width, box.height / reach.height);
    picture_.setScale(scale);
    picture_.moveTo(box.centre() - reach.centre() * scale);
    setMask(RoundRect{box});
}

void PoseThumbnail::dress(const Character& look) {
    Character model(look);
    model[Attribute::heightx] = 1;
    // The copied character brings its own stance, which would replace the pose on show.
    model[Attribute::stance] = picture_.frame();
    figure_.dress(model);
}

}  // namespace marovelle
