/*
 * Shows a drawing whose crop, stencil and tint layers are gathered into one look at each draw. The
 * layers are child clips, made on demand, whose tint and visibility are read back then. A numbered
 * picture swaps the drawing whenever it is arranged.
 */
#include "stage/picture.h"

#include <algorithm>

#include "stage/stage.h"

namespace marovelle {

Picture::Picture(Place place, std::string path, Point position, double scale)
    : Clip(std::move(place)), art_{std::move(path)} {
    moveTo(position);
    setScale(scale);
}

Clip& Picture::layer(Layer layer) {
    const auto index = static_cast<std::size_t>(layer);
    if (layers_[index] == nullptr) {
        layers_[index] = &add("c" + std::to_string(index + 1));
    }
    return *layers_[index];
}

void Picture::fitInto(const Rect& box, double largestScale) {
    const Rect drawn = ownBounds();
    if (!drawn.empty()) {
        // The tighter side decides: a 200 by 100 drawing in a 100 by 100 box gets scale 0.5.
        const double scale = std::min({box.width / drawn.width, box.height / drawn.height, largestScale});
        setScale(scale);
        moveTo(box.centre() - drawn.centre() * scale);
    }
}

void Picture::draw(Canvas& canvas, const Placement& placement) const {
    ArtLook look{.art = art_, .crop = crop_, .stencil = stencil_};
    for (std::size_t i = 0; i < layerCount; ++i) {
        if (const Clip* layer = layers_[i]) {
            // A hidden layer is passed on as `noColour`; one never asked for keeps the look's
            // default.
            look.layers[i] = layer->visible() ? layer->tint().applyTo(layerMarks[i]) : noColour;
        }
    }
    canvas.draw(look, placement);
}

Rect Picture::ownBounds() const {
    return crop_ ? crop_->box : stage().device.artwork.bounds(art_);
}

bool Picture::covers(Point point) const {
    // The bounds come first, so cropped-off artwork takes no touches.
    return ownBounds().contains(point) && stage().device.artwork.covers(art_, point);
}

NumberedPicture::NumberedPicture(Place place, std::string family, std::string section)
    : Picture(std::move(place), {}), family_(std::move(family)) {
    setArt({family_ + "/1", std::move(section)});
}

void NumberedPicture::arrange() {
    setArt({family_ + "/" + std::to_string(frame()), art().section});
}

}  // namespace marovelle
