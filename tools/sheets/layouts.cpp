/*
 * Offers one family in which a number stands for a skit layout. A cell is filled by writing a
 * one-scene skit into the shared GameRoot and then letting a Cast present it, so each call
 * overwrites the state that the last one left.
 */
#include "sheets/layouts.h"

#include <numeric>

#include "presets/presets.h"
#include "skit/cast.h"
#include "skit/layouts.h"
#include "skit/part_list.h"
#include "widgets/backdrop.h"

namespace marovelle {
namespace {

void showLayout(Clip& cell, int number, bool /*alone*/) {
    GameRoot& root = GameRoot::of(cell);
    root.o13 = 1;
    root.skitscenem[1] = number;
    for (const int side : {leftSide, rightSide}) {
        // The side also serves as the preset number, which gives the two speakers different looks.
        root.character(side) = presetLook(cell.stage(), side);
        // Trades the short and the long line from one layout to the next.
        root.skitcharm(side, 1) = side;
        root.skitchatm(side, 1) = (number + side) % 2 == 0
                                      ? "Have you seen my kite?"
                                      : "It flew over the pond, round the clock tower and into a tree.";
    }
    root.skitflipm(leftSide, 1) = Flag::on;
    // Keep the state complete before this point, as the Cast is built and updated from here on.
    putOnShow(root, 1);
    cell.add<Backdrop>("");
    cell.add<Cast>("", cell.add<BubbleRuler>("")).updatemakerchars();
}

}  // namespace

SheetFamily layoutFamily(Offscreen& offscreen) {
    std::vector<int> numbers(layoutCount);
    std::iota(numbers.begin(), numbers.end(), 1);
    const auto title = [&offscreen](int number) { return offscreen.stage.once<SkitLayouts>()[number].name; };
    return {"layout", numbers, title, showLayout, stageRect, 5, 5};
}

}  // namespace marovelle
