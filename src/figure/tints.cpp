#include "figure/tints.h"

namespace marovelle {
namespace {

void tint(Picture& picture, Layer layer, std::string_view colour) {
    picture.layer(layer).setTint(Tint::full(colourOf(colour)));
}

void tintHair(Picture& picture, Part part, const Appearance& look, const Outlines& outlines) {
    tintOutlined(picture, look.haircolor, outlines.hair);
    tintOrHide(picture.layer(Layer::c5), look.haircolorfade);
    if (part == Part::fronthair) {
        tintOrHide(picture.layer(Layer::c3), look.haircoloralt);
    } else if (part != Part::ahoge) {
        tint(picture, Layer::c4, look.haircoloracc);
    }
}

}  // namespace

void findOutlines(const Appearance& look, const Palettes& palettes, Outlines& outlines) {
    const auto find = [](const Palette& palette, const std::string& colour, std::string& outline) {
        outline = palette.outlineOf(colour).value_or(outline);
    };
    find(palettes.skinpalette, look.skincolor, outlines.skin);
    find(palettes.mainpalette, look.haircolor, outlines.hair);
    for (std::size_t i = 0; i < 2; ++i) {
        find(palettes.mainpalette, look.eyecolor[i], outlines.eye[i]);
        find(palettes.mainpalette, look.pupilcolor[i], outlines.pupil[i]);
    }
}

void tintOutlined(Picture& picture, std::string_view fill, std::string_view outline) {
    tint(picture, Layer::c1, fill);
    tint(picture, Layer::c2, outline);
}

void tintPart(Picture& picture, Part part, const Appearance& look, const Outlines& outlines) {
    if (part == Part::eyebrows) {
        tint(picture, Layer::c1, look.haircolor);
    } else if (infoOf(part).colouring == Colouring::hair) {
        tintHair(picture, part, look, outlines);
    } else if (infoOf(part).colouring == Colouring::own) {
        tint(picture, Layer::c1, look.colours[part]);
        tint(picture, Layer::c3, look.secondColours[part]);
    }
}

void tintOrHide(Clip& layer, std::string_view colour) {
    layer.setVisible(colour != layerOff);
    layer.setTint(Tint::full(colourOf(colour)));
}

}  // namespace marovelle
