/*
 * Builds one five-by-five set of thumbnails and reuses it for every page: turning a page only
 * sends the same backdrops to other frames. The frame of `allbgs` is the sole record of the
 * current page, read both by the pager's handler and by a pick.
 */
#include "widgets/background_picker.h"

#include <algorithm>

namespace marovelle {
namespace {

constexpr int tileCount = 25;
constexpr int pageCount = 24;
constexpr double tileRadius = 9;

}  // namespace

BackgroundPicker::BackgroundPicker(Place place, BackgroundChoice choice)
    : Dialog(std::move(place),
             {.box = choice.box, .title = "Backgrounds", .icon = "picture", .surround = choice.surround}),
      choice_(std::move(choice)),
      grid_{body(), 5, 5, 8},
      mark_(add<SelectionMark>("", grid_, tileRadius)),
      pager_(add<Pager>("", takeFromTitle(170),
                        [this](int step) { showPage(wrapped(allbgs.frame() + step, 1, pageCount)); })) {
    for (int tile = 1; tile <= tileCount; ++tile) {
        const Rect box = grid_.cell(tile);
        allbgs.add<Shape>("", theme::well(box, theme::mist, tileRadius));
        thumbnails_.push_back(&allbgs.add<Backdrop>(""));
        allbgs.add<Shape>("", theme::card(box, noColour, tileRadius));
        add<TapArea>("bgbt" + std::to_string(tile), box).onPress([this, tile] { pick(tile); });
    }
    const Value& current = choice_.background();
    // Numbers outside 1 to 600 open page 1. Taking 1 off before dividing keeps a page's last tile
    // on it: 25 gives page 1, 26 gives page 2.
    const bool offered = current >= 1 && current <= tileCount * pageCount;
    showPage(offered ? (current.integer() - 1) / tileCount + 1 : 1);
}

void BackgroundPicker::showPage(int page) {
    allbgs.stopAt(page);
    pager_.showPage(page, pageCount);
    const int before = tileCount * (page - 1);
    int tile = 0;
    for (Backdrop* thumbnail : thumbnails_) {
        thumbnail->stopAt(before + ++tile);
        thumbnail->fillBox(grid_.cell(tile), tileRadius);
    }
    // The mark counts cells of this page, so background 30 is cell 5 on page 2.
    mark_.mark(choice_.background().integer() - before);
}

void BackgroundPicker::pick(int tile) {
    playClick(root);
    // Stored before `changed` runs, so that the callback finds the new number: tile 5 on page 2
    // gives 30.
    choice_.background() = tileCount * (allbgs.frame() - 1) + tile;
    choice_.changed();
    close();
}

}  // namespace marovelle
