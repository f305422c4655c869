/*
 * Chooses a view from the root's fields and then applies it to the clips of the home screen.
 * `enterView` decides what shows and where the figure stands, but also sets frames of other clips
 * and changes some of the fields, so it has to run before the zoom is looked up. `customupdate`
 * then opens the page, places and scales the holder, and ends with `fitBesidePage`, which measures
 * the figure where it now stands.
 */
#include "dressup/home_layout.h"

#include <algorithm>

#include "dressup/extra_buttons.h"
#include "dressup/page.h"
#include "figure/dressing.h"
#include "figure/figure.h"
#include "widgets/selection_mark.h"

namespace marovelle {
namespace {

constexpr double middleX = 431;

struct Zoom {
    double y;
    double scale;
    bool wholeFigure = false;
};
constexpr std::array<Zoom, zoomSteps> zooms{
    {{408, 1, true}, {470, 1.35, true}, {540, 1.7}, {480, 2.2}, {680, 2.2}}};

// The clamp keeps the index inside the table: 0 reads step 1, and 9 reads step 5.
const Zoom& zoomOf(const GameRoot& root) {
    return zooms[static_cast<std::size_t>(std::clamp(root.zoomin.integer(), 1, zoomSteps) - 1)];
}

struct View {
    double figureX;
    bool bars = false;  // top, bottom and slots
    bool panel = false;
    bool tabs = false;
    bool extras = false;
};

// The right bar and the extra buttons each have one frame for beside an open page and one for without.
void makeRoomForPage(GameRoot& root, bool room) {
    root.find("rightbar")->stopAt(room ? openFrame : closedFrame);
    root.find("otherbts")->stopAt(room ? ExtraButtons::besidePageFrame : ExtraButtons::fullFrame);
}

void restage(GameRoot& root, int zoomStep) {
    root.oldpose[1] = 0;
    root.zoomin = zoomStep;
}

View enterCloseUp(GameRoot& root) {
    makeRoomForPage(root, true);
    root.stage().setQuality(Quality::high);
    root.find("numshow")->stopAt(closedFrame);
    root.find("letgo2")->stopAt(openFrame);
    restage(root, 2);
    if (root.dontbedumb == Flag::off) {
        updatechar(root);
    }
    // The other members stay false, so the bars, the panel, the tabs and the extra buttons are
    // hidden.
    return {middleX};
}

View enterView(GameRoot& root) {
    switch (root.numopen.as<HomeLayout>()) {
        case HomeLayout::codeSheet:
            makeRoomForPage(root, true);
            return {124};
        case HomeLayout::closeUp:
        case HomeLayout::secondCloseUp:
            return enterCloseUp(root);
        case HomeLayout::slotList:
            restage(root, 1);
            return {.figureX = 550, .bars = true, .panel = true};
        case HomeLayout::profileCard:
            restage(root, 2);
            // Used up at once: the next `customupdate` no longer comes here, though zoom step 2
            // remains.
            root.numopen = HomeLayout::normal;
            return {160};
        default:
            break;
    }
    // Tested after `numopen`, whose special layouts therefore take precedence, and before the
    // page, which stays chosen while it is hidden.
    if (root.hideall == Flag::on) {
        root.find("letgo2")->stopAt(openFrame);
        return {middleX};
    }
    const PageInfo* page = openPage(root);
    makeRoomForPage(root, page != nullptr);
    if (page == nullptr) {
        return {.figureX = middleX, .bars = true, .panel = true, .tabs = true, .extras = true};
    }
    const double x = page->narrow ? 215 : root.zoomin == zoomSteps ? 125 : 144;
    return {.figureX = x, .panel = true, .tabs = root.openthing == Flag::off, .extras = true};
}

}  // namespace

void customupdate(GameRoot& root) {
    Clip* custombox = root.find("custombox");
    // The panel's presence stands for the home screen, whose other clips are used below untested.
    if (custombox == nullptr) {
        return;
    }
    const View view = enterView(root);
    for (const char* bar : {"topbar", "leftbar", "bottombar"}) {
        root.find(bar)->setVisible(view.bars);
    }
    custombox->setVisible(view.panel);
    root.find("otherbts")->setVisible(view.extras);
    Clip* rightbar = root.find("rightbar");
    rightbar->setVisible(view.tabs);

    const PageInfo* page = openPage(root);
    custombox->stopAt(page != nullptr ? page->frame : closedFrame);
    rightbar->find<SelectionMark>("customx")->mark(root.custompage.integer() - 1);

    const Zoom& zoom = zoomOf(root);
    Clip* holder = root.find("char");
    holder->moveTo(view.figureX, zoom.y);
    // An unset start scale counts as 1, so zoom step 2 then gives 1.35.
    holder->setScale(root.startscalex.numberOr(1) * zoom.scale, root.startscaley.numberOr(1) * zoom.scale);
    fitBesidePage(root);
}

void fitBesidePage(GameRoot& root) {
    Clip* holder = root.find("char");
    Figure* figure = holder != nullptr ? holder->find<Figure>("char") : nullptr;
    if (figure == nullptr || figure->parent() == holder) {
        return;
    }
    // The clip between the holder and the figure is the fit's alone, so that it multiplies the zoom and the
    // height instead of replacing either.
    Clip& fit = *figure->parent();
    // Cleared first, so that the measuring below sees the unfitted figure and the early returns
    // below leave no old fit behind.
    fit.setScale(1);
    fit.moveTo(0, 0);
    const PageInfo* page = openPage(root);
    const bool besidePage = root.numopen == HomeLayout::normal && root.hideall == Flag::off;
    if (page == nullptr || !besidePage || !zoomOf(root).wholeFigure) {
        return;
    }
    constexpr double margin = 4;
    // A page at x 296 leaves the room from 4 to 292, which is 288 wide.
    const Rect room{margin, 0, page->box().x - 2 * margin, stageRect.height};
    const Rect drawn = figure->stageBounds();
    if (drawn.x >= room.x && drawn.right() <= room.right()) {
        return;
    }
    // Smaller about the feet, then moved to the middle of the room.
    fit.setScale(std::min(1.0, room.width / drawn.width));
    // A figure 360 wide in a room of 288 is now at 0.8. Its bounds are read again, since scaling
    // may have moved their centre.
    const double shift = room.centre().x - figure->stageBounds().centre().x;
    // The shift is measured on the stage but applied inside the holder: 27 at a holder scale of
    // 1.35 becomes 20.
    fit.moveTo(shift / holder->scaleX(), 0);
}

}  // namespace marovelle
