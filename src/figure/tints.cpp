/*
 * Puts a character's colours on the layers of its part pictures. `findOutlines` looks up the
 * outline that belongs to a fill colour, and `tintPart` picks the layers by the part's kind of
 * colouring. After a change of colour the outlines have to be found first, or the old ones are
 * used.
 */
#include "figure/tints.h"

namespace marovelle {
namespace {

void tint(Picture& picture, Layer layer, const Value& colour) {
    picture.layer(layer).setTint(Tint::full(colour.colour()));
}

// The fade goes on `c5` for all hair, while `c3` is set for the front hair alone and `c4` for the
// rest except `ahoge`.
void tintHair(Picture& picture, Part part, const Character& look, const Outlines& outlines) {
    tintOutlined(picture, look[Attribute::haircolor], outlines.hair);
    tintOrHide(picture.layer(Layer::c5), look[Attribute::haircolorfade]);
    if (part == Part::fronthair) {
        tintOrHide(picture.layer(Layer::c3), look[Attribute::haircoloralt]);
    } else if (part != Part::ahoge) {
        tint(picture, Layer::c4, look[Attribute::haircoloracc]);
    }
}

}  // namespace

void findOutlines(const Character& look, const Palettes& palettes, Outlines& outlines) {
    const auto find = [](const Palette& palette, const Value& colour, Value& outline) {
        if (const auto found = palette.outlineOf(colour.text())) {
            outline = *found;
        }
    };
    find(palettes.skinpalette, look[Attribute::skincolor], outlines.skin);
    find(palettes.mainpalette, look[Attribute::haircolor], outlines.hair);
    for (std::size_t i = 0; i < 2; ++i) {
        find(palettes.mainpalette, look[eyeColours[i]], outlines.eye[i]);
        find(palettes.mainpalette, look[pupilColours[i]], outlines.pupil[i]);
    }
}

void tintOutlined(Picture& picture, const Value& fill, const Value& outline) {
    tint(picture, Layer::c1, fill);
    tint(picture, Layer::c2, outline);
}

void tintPart(Picture& picture, Part part, const Character& look, const Outlines& outlines) {
    // Tested before the kind of colouring, so eyebrows get the hair's fill and no outline,
    // whatever `infoOf` says of them.
    if (part == Part::eyebrows) {
        tint(picture, Layer::c1, look[Attribute::haircolor]);
    } else if (infoOf(part).colouring == Colouring::hair) {
        tintHair(picture, part, look, outlines);
    } else if (infoOf(part).colouring == Colouring::own) {
        // A part with its own colouring must name both colours, as both are dereferenced.
        tint(picture, Layer::c1, look[*infoOf(part).colour]);
        tint(picture, Layer::c3, look[*infoOf(part).secondColour]);
    }
}

void tintOrHide(Clip& layer, const Value& colour) {
    // The number 0 is off as well, while a placeholder colour counts as on.
    layer.setVisible(colour != Value(layerOff));
    layer.setTint(Tint::full(colour.colour()));
}

}  // namespace marovelle
