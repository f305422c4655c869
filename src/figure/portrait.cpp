#include "figure/portrait.h"

#include <algorithm>

namespace marovelle {

Portrait::Portrait(Place place, const Rect& box, double cornerRadius) : Clip(std::move(place)) {
    constexpr Rect bust{-90, -305, 180, 180};
    const double scale = std::min(box.width / bust.width, box.height / bust.height);
    holder_.setScale(scale);
    holder_.moveTo(box.centre() - bust.centre() * scale);
    setMask(RoundRect{box, cornerRadius});
    letPointerThrough();
}

void Portrait::dress(const Character& look) {
    Character sitter(look);
    sitter[Attribute::heightx] = 1;
    sitter[Attribute::stance] = 1;
    figure_.dress(sitter);
    // These would hardly show, and a page of twenty portraits opens sooner without reading them.
    for (const Part part : {Part::shoes, Part::belt, Part::gloves, Part::tail, Part::weapon, Part::shield}) {
        figure_.showPart(part, false);
    }
}

}  // namespace marovelle
