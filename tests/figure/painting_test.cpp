/*
 * Judges the figure by its painted pixels, where clips and tints alone would not tell. The fixture
 * dresses `hero` plainly, each test changes a few values and redraws, and the picture is then
 * searched for exact colours or compared with another one.
 */
#include "figure/figure_test.h"
#include "figure/part_preview.h"
#include "figure/portrait.h"

namespace marovelle {
namespace {

using enum Attribute;

// The holder stands midway across the 850 by 500 picture. The constructor only sets values, so a
// test must redraw before it looks.
struct Painted : FigureTest {
    Painted() {
        holder.moveTo(425, 450);
        for (const PartInfo& info : allParts()) {
            hero[info.attribute] = info.optional ? notWorn : 1;
        }
        hero[heightx] = 1;
    }

    QImage picture() { return offscreen.picture(850, 500); }

    int pixelsOf(QRgb colour) {
        const QImage image = picture();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // pixel() includes the alpha, so the colour is made opaque first. Blended edge
                // pixels do not count.
                count += image.pixel(x, y) == (colour | 0xFF000000) ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(Painted, ColoursShowAndNoMarkIsLeft) {
    for (const PartInfo& info : allParts()) {
        hero[info.attribute] = 1;
    }
    hero[glasses] = hero[hat] = notWorn;
    hero[haircolorfade] = layerOff;
    holder.setScale(1.4);
    for (const Attribute colour : {skincolor, haircolor, haircoloralt, haircoloracc, eye1color, eye2color,
                                   shirtcolor, pantscoloralt, glovescolor, wingscolor}) {
        redrawWith(colour, "0x12AB34");
        EXPECT_GT(pixelsOf(0x12AB34), 0) << attributeInfo(colour).name;
        // Grey takes over at the next redraw, so each count finds only the colour then under test.
        hero[colour] = "0x808080";
    }
    for (const Colour mark : layerMarks) {
        EXPECT_EQ(pixelsOf(mark.rgb), 0);
    }
}

TEST_F(Painted, ASwitchedOffFadeLeavesPlainHair) {
    hero[fronthair] = 1;
    hero[haircolor] = "0xFAEF5B";
    hero[haircoloralt] = layerOff;
    redrawWith(haircolorfade, "0x020202");
    const int faded = pixelsOf(0xFAEF5B);
    redrawWith(haircolorfade, layerOff);
    // The fade covers part of the hair colour, so switching it off must uncover over 200 pixels
    // more.
    EXPECT_GT(pixelsOf(0xFAEF5B), faded + 200);
}

TEST_F(Painted, AnIrisNeverLeavesTheWhite) {
    redrawWith(pupil, 1);
    auto& eye = dynamic_cast<Eye&>(at("head.head.eyes.eye1"));
    eye.iris.hide();
    const QImage without = picture();
    eye.iris.show();
    // Proves that the iris paints something at all, without which the last comparison would mean
    // nothing.
    EXPECT_NE(picture(), without);

    eye.iris.setX(40);
    // The stencil is the eye's art in the iris's own coordinates, so it has to be worked out again
    // after the move. At 40 the iris must be cut away entirely.
    eye.iris.setStencil(Stencil{eye.art(), eye.iris.matrix().inverted()});
    EXPECT_EQ(picture(), without);
}

TEST_F(Painted, NoValueBreaksAnything) {
    auto& preview = root.add<PartPreview>("preview", Rect{0, 0, 60, 60});
    auto& portrait = root.add<Portrait>("portrait", Rect{60, 0, 60, 60});
    // 300 and 421 lie just outside the animated stances, 301 to 420. As every attribute gets the
    // value, the stance does too, and none of these may set the figure playing.
    for (const Value& value :
         {Value(), Value(-3), Value(0), Value(280), Value(300), Value(421), Value(1e30), Value("odd")}) {
        hero.fill(value);
        updatechar(root);
        portrait.dress(hero);
        for (const PartInfo& info : allParts()) {
            offscreen.stage.run([&] { preview.showPart(info.part, hero); });
        }
        tick(2);
        EXPECT_FALSE(figure.playing());
        EXPECT_GT(pixelsOf(0x000000), 0) << value;
    }
}

}  // namespace
}  // namespace marovelle
