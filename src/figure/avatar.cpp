/*
 * Dresses a small portrait from a character's attributes. The gender becomes the clip's own frame,
 * which arrange passes on to each layer, while dress tints the layers directly, so arrange never
 * touches a colour.
 */
#include "figure/avatar.h"

#include "figure/tints.h"

namespace marovelle {

Avatar::Avatar(Place place, Point position, double scale) : Clip(std::move(place)) {
    moveTo(position);
    setScale(scale);
}

void Avatar::dress(const Character& look) {
    stopAt(look[Attribute::gender].integer());
    const auto paint = [&](Picture& picture, Attribute colour) {
        picture.layer(Layer::c1).setTint(Tint::full(look[colour].colour()));
    };
    paint(head, Attribute::skincolor);
    paint(eye1, Attribute::eye1color);
    paint(eye2, Attribute::eye2color);
    paint(hair, Attribute::haircolor);
    tintOrHide(c5, look[Attribute::haircolorfade]);
    tintOrHide(c3, look[Attribute::haircoloralt]);
}

void Avatar::arrange() {
    for (const auto& layer : children()) {
        layer->stopAt(frame());
    }
}

}  // namespace marovelle
