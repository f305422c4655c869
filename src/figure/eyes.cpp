/*
 * Lays out a pair of eyes from a character's attributes. Eyes::dress decides for each side whether
 * it is open or winking, sets the gaze as the eye's frame and only then calls setStyle, which
 * reads that frame to place iris, pupil and highlight and clips them to the white.
 */
#include "figure/eyes.h"

#include <algorithm>

#include "stage/stage.h"

namespace marovelle {
namespace {

constexpr int winkStyles = 5;
constexpr double glance = 4.5;
constexpr Size usualIris{24.5, 30.5};

// The matrix takes the white into the parent's coordinates and from there into the picture's own.
// The picture must therefore have its final position and scale before this call.
void seeThrough(Picture& picture, const Art& white, const Matrix& whiteToParent) {
    picture.setStencil(Stencil{white, picture.matrix().inverted() * whiteToParent});
}

}  // namespace

Eye::Eye(Place place, bool mirrored) : Picture(std::move(place), "") {
    setScale(mirrored ? -1 : 1, 1);
}

void Eye::setStyle(int style, Picture& highlight) {
    const std::string path = "eyes/" + std::to_string(style);
    setArt({path});
    iris.setArt({path, "iris"});
    lid.setArt({path, "lid"});
    highlight.setArt({path, "shine"});

    // Both eyes glance the same way, and neither a pupil's pattern nor the light on it is mirrored.
    const double side = scaleX();
    const Rect disc = stage().device.artwork.bounds(iris.art());
    // The smaller ratio wins: a disc of 22.05 by 30.5 gives 0.9. A disc twice the usual size is
    // held to 1.15.
    const double size = std::min({disc.width / usualIris.width, disc.height / usualIris.height, 1.15});
    iris.setX(frame() == 1 ? 0 : glance * side);
    pupil.moveTo(disc.centre() + iris.position());
    pupil.setScale(size * side, size);
    highlight.setX(side * pupil.x() - disc.centre().x);

    seeThrough(iris, art(), {});
    // Iris and pupil are children of the eye, but the highlight is its sibling, so only here is
    // the eye's own matrix needed.
    seeThrough(highlight, art(), matrix());
    if (!disc.empty()) {
        seeThrough(pupil, art(), {});
    }
}

void Eyes::dress(const Character& look, const Outlines& outlines) {
    stopAt(look[Attribute::eyes].integer());
    const auto dressSide = [&](std::size_t side, Eye& eye, Picture& light, Picture& wink, int firstWink) {
        // Winks 1 to 5 close eye2 and 6 to 10 close eye1. At 8 the first side gets style 3, while
        // the second gets 8, which is out of range, so that eye stays open.
        const int style = look[Attribute::eyewink].integer() - firstWink + 1;
        const bool closed = style >= 1 && style <= winkStyles;
        eye.setVisible(!closed);
        light.setVisible(!closed && look[Attribute::eyehigh] == 1);
        wink.setVisible(closed);
        wink.setScale(eye.scaleX(), 1);
        if (closed) {
            wink.stopAt(style);
        }
        eye.stopAt(look[Attribute::eyecam] == 1 ? 1 : 2 + static_cast<int>(side));
        eye.setStyle(frame(), light);
        eye.pupil.stopAt(look[Attribute::pupil].integer());
        eye.pupil.setVisible(look[Attribute::pupil].integer() != notWorn);
        for (Picture* picture : {static_cast<Picture*>(&eye), &eye.iris, &eye.lid, &light}) {
            tintOutlined(*picture, look[eyeColours[side]], outlines.eye[side]);
        }
        tintOutlined(eye.pupil, look[pupilColours[side]], outlines.pupil[side]);
    };
    dressSide(0, eye1, highlight, wink1, 1 + winkStyles);
    dressSide(1, eye2, highlight2, wink2, 1);
}

}  // namespace marovelle
