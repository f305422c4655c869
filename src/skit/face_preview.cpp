/*
 * Draws a face without a figure by putting its eye settings and default colours into a temporary
 * character and dressing the pictures from that. The constructor fits the face to its box once;
 * showFace can then be called again for another face.
 */
#include "skit/face_preview.h"

#include <algorithm>

#include "skit/face.h"
#include "stage/stage.h"

namespace marovelle {

FacePreview::FacePreview(Place place, const Rect& box) : Clip(std::move(place)) {
    const Rect drawn = skin_.localBounds();
    if (!drawn.empty()) {
        // The smaller ratio keeps the whole skin picture inside the box in proportion. Only the
        // skin is measured, and empty bounds are skipped because they would divide by zero.
        const double scale = std::min(box.width / drawn.width, box.height / drawn.height);
        setScale(scale);
        // The picture's centre need not be its origin: with the box centred on x 50, a drawn
        // centre at x 10 and scale 0.5, the clip goes to x 45.
        moveTo(box.centre() - drawn.centre() * scale);
    }
    letPointerThrough();
}

void FacePreview::showFace(const SkitFace& face) {
    Character model;
    model[Attribute::eyes] = face.eyes;
    model[Attribute::eyewink] = face.wink;
    model[Attribute::eyecam] = face.cam;
    model[Attribute::eyehigh] = face.high;
    Outlines outlines;
    findOutlines(model, stage().once<Palettes>(), outlines);

    tintOutlined(skin_, model[Attribute::skincolor], outlines.skin);
    eyes.dress(model, outlines);
    eyes.setVisible(face.eyes > ownFeature);
    const auto showFeature = [&](NumberedPicture& picture, Part part, int number) {
        picture.stopAt(number);
        picture.setVisible(number > ownFeature);
        tintPart(picture, part, model, outlines);
    };
    showFeature(eyebrows, Part::eyebrows, face.eyebrows);
    showFeature(mouth, Part::mouth, face.mouth);
    showFeature(blush, Part::blush, face.blush);
}

}  // namespace marovelle
