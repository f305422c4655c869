/*
 * Turns a family's numbers into images, either many captioned cells on a sheet or one number
 * alone. Both ways empty the stage, lay out a fresh page measured in pixels, let the family fill
 * its masked cells and then photograph the stage, so a picture must be taken before the next page
 * is begun.
 */
#include "sheets/sheet.h"

#include <cmath>

#include "stage/shape.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

// An empty clip whose units are the pixels of a picture of this size.
Clip& blankPage(Stage& stage, Size size) {
    stage.run([&] { stage.root().removeChildren(); });
    Clip& page = stage.root().add("");
    // Cancels the enlargement from stage to picture: on a stage 960 wide, a page of 1920 pixels
    // would be scaled by 0.5.
    page.setScale(stageRect.width / size.width, stageRect.height / size.height);
    return page;
}

void showIn(Clip& page, const Rect& box, const SheetFamily& family, int number, bool alone) {
    // Taken from the width alone, so the box must have the proportions of the framing.
    const double scale = box.width / family.framing.width;
    Clip& cell = page.add("");
    cell.setScale(scale);
    // Brings the framing's corner to the box's corner: at scale 2, a framing that starts at x =
    // -30 moves the cell 60 to the right of the box's edge.
    cell.moveTo(box.topLeft() - family.framing.topLeft() * scale);
    // Keeps drawings that overrun the framing out of the captions and neighbouring cells.
    cell.setMask(RoundRect{family.framing});
    family.show(cell, number, alone);
}

QImage pictureOf(Offscreen& offscreen, Size size) {
    return offscreen.picture(static_cast<int>(size.width), static_cast<int>(size.height));
}

}  // namespace

QImage contactSheet(Offscreen& offscreen, const SheetFamily& family, std::span<const int> numbers) {
    constexpr double sheetWidth = 1920;
    constexpr double gap = 6;
    constexpr double captionHeight = 22;
    // Six columns give 1914 / 6 - 6 = 313.
    const double width = (sheetWidth - gap) / family.columns - gap;
    const double height = width * family.framing.height / family.framing.width;
    const double rowPitch = height + captionHeight + gap;
    const Size size{
        sheetWidth,
        std::ceil(std::ceil(static_cast<double>(numbers.size()) / family.columns) * rowPitch + gap)};

    Clip& page = blankPage(offscreen.stage, size);
    page.add<Shape>("", ShapeLook{.box = {0, 0, size.width, size.height}, .fill = 0xFFFFFF});
    int index = 0;
    for (const int number : numbers) {
        const int row = index / family.columns;
        // The row is worked out above because index moves on here.
        const Rect box{gap + index++ % family.columns * (width + gap), gap + row * rowPitch, width, height};
        page.add<Shape>("", ShapeLook{.box = box, .fill = 0xE9E4F7});
        showIn(page, box, family, number, false);
        page.add<TextField>("", Rect{box.x, box.bottom(), width, captionHeight},
                            TextStyle{.size = 16, .colour = 0x3B2A4A, .smallestSize = 10},
                            std::to_string(number) + "  " + family.title(number));
    }
    return pictureOf(offscreen, size);
}

QImage singlePicture(Offscreen& offscreen, const SheetFamily& family, int number, int longerSide) {
    // A framing of 350 by 320 with a longer side of 700 gives 700 by 640.
    const double scale = longerSide / std::max(family.framing.width, family.framing.height);
    const Size size{std::round(family.framing.width * scale), std::round(family.framing.height * scale)};
    showIn(blankPage(offscreen.stage, size), {0, 0, size.width, size.height}, family, number, true);
    return pictureOf(offscreen, size);
}

}  // namespace marovelle
