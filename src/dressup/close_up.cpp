/*
 * Ends the views that show just the figure, and steps through the layers of the head in the
 * close-up. The catcher's blocker on the open frame takes a press, and root.numopen decides which
 * view it ends. LayerButton and endCloseUp() share showHead(), one to take the head apart and the
 * other to put it together again.
 */
#include "dressup/close_up.h"

#include "dressup/editor.h"
#include "dressup/home_layout.h"
#include "dressup/stepping.h"
#include "figure/dressing.h"
#include "widgets/dialog.h"
#include "widgets/screen.h"

namespace marovelle {
namespace {

enum class HeadView { front, features, base, whole };
// The order in which taps on the layer button go through the views.
constexpr std::array headViews{HeadView::front, HeadView::features, HeadView::base, HeadView::whole};

// Each layer shows in one view besides the whole head.
constexpr std::array<std::pair<Part, HeadView>, 11> headLayers{{
    {Part::hat, HeadView::front},
    {Part::ahoge, HeadView::front},
    {Part::other, HeadView::front},
    {Part::fronthair, HeadView::front},
    {Part::glasses, HeadView::front},
    {Part::eyes, HeadView::features},
    {Part::mouth, HeadView::features},
    {Part::rearhair, HeadView::base},
    {Part::accessory, HeadView::base},
    {Part::blush, HeadView::base},
    {Part::eyebrows, HeadView::whole},
}};

// Needs the figure to be in place, as "char" inside "char", since neither lookup is checked.
void showHead(GameRoot& root, HeadView view) {
    auto* figure = root.find("char")->find<Figure>("char");
    for (const auto& [part, ownView] : headLayers) {
        const PartInfo& info = infoOf(part);
        // An optional part that isn't worn stays hidden even in its own view. Eyebrows belong to
        // the whole view, so the base view hides them although they are worn.
        const bool worn = !info.optional || edited(root)[info.attribute] > notWorn;
        figure->showPart(part, worn && (view == ownView || view == HeadView::whole));
    }
    figure->faceSkin().setVisible(view == HeadView::base || view == HeadView::whole);
}

}  // namespace

ViewCatcher::ViewCatcher(Place where) : GameClip(std::move(where)) {
    place<Blocker>(openFrame, openFrame, "", false);
    onPress([this] {
        playClick(root);
        // Compares by order, so the close-ups must stay at or above closeUp in the enum and the
        // other layouts below it.
        if (root.numopen >= HomeLayout::closeUp) {
            endCloseUp();
        } else {
            endHiding();
        }
        customupdate(root);
        applyQualityOption(root);
        stopAt(closedFrame);
    });
}

void ViewCatcher::endCloseUp() {
    root.dontbedumb = Flag::off;
    showHead(root, HeadView::whole);
    // Whoever starts a close-up must have put the true height in oldheightx, because it is written
    // back here before the redraw.
    edited(root)[Attribute::heightx] = root.oldheightx;
    root.numopen = HomeLayout::normal;
    updatechar(root);
}

void ViewCatcher::endHiding() {
    root.holddown = noArrowHeld;
    root.hideall = Flag::off;
}

LayerButton::LayerButton(Place place) : GameClip(std::move(place)) {
    add<Button>("changebt", Rect{718, 10, 122, 50},
                ButtonLook{.icon = "layers", .caption = "Layers", .click = Click::none})
        .on(Event::release, [this] {
            root.dontbedumb = Flag::on;
            playClick(root);
            // The first tap shows the front, the fourth the whole head and the fifth the front
            // again. Nothing here resets the counter when a close-up ends, so the next tap carries
            // on from where it was.
            showHead(root, headViews[nextView_++ % headViews.size()]);
        });
}

}  // namespace marovelle
