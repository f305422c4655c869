/*
 * Makes the small buttons and turns their presses into changes of the root's fields, followed by
 * `customupdate`, or into the opening of another clip or screen. The zoom and the hiding button
 * are children of this clip itself, while the others sit in `closedOnly_`, so that `arrange` can
 * hide them together. `customupdate` in turn picks this clip's frame.
 */
#include "dressup/extra_buttons.h"

#include "dressup/editor.h"
#include "dressup/home_layout.h"
#include "dressup/slot_bar.h"
#include "shell/free_gems.h"
#include "widgets/moderation.h"
#include "widgets/panel.h"

namespace marovelle {
namespace {

constexpr Size buttonSize{54, 50};
// The heights fit the buttons: (221 - 3 * 7) / 4 = 50 here, and (107 - 7) / 2 = 50 in the right
// column.
constexpr Grid leftColumn{{134, 56, buttonSize.width, 221}, 1, 4, 7};
constexpr Grid rightColumn{{680, 56, buttonSize.width, 107}, 1, 2, 7};

ButtonLook captioned(std::string icon, std::string caption) {
    return {.icon = std::move(icon), .caption = std::move(caption), .stacked = true};
}

}  // namespace

ExtraButtons::ExtraButtons(Place place)
    : GameClip(std::move(place)),
      zoombt(add<Button>("zoombt", Rect::around({}, buttonSize), captioned("zoom", "Zoom"),
                         [this] {
                             stepRound(root.zoomin, 1, 1, zoomSteps);
                             customupdate(root);
                         })),
      visiblebt(add<Button>("visiblebt", Rect::around({}, buttonSize), captioned("eye", "Admire"), [this] {
          root.hideall = Flag::on;
          customupdate(root);
          stage().setQuality(Quality::high);
      })) {
    addLeftColumn();
    addPresents();
    ExtraButtons::arrange();
}

void ExtraButtons::addLeftColumn() {
    closedOnly_.add<Button>("slotsbt", leftColumn.cell(1), captioned("people", "All 20"), [this] {
        open("leftbar");
        root.leftamount = slotCount;
        leftbarupdate(root);
        // For this value `customupdate` hides the tabs and these buttons and moves the figure to x
        // 550.
        root.numopen = HomeLayout::slotList;
        customupdate(root);
    });
    closedOnly_.add<Button>("bgbt", leftColumn.cell(2), captioned("picture", "Place"),
                            [this] { open("bgscenego"); });
    closedOnly_.add<Button>("numbt", leftColumn.cell(3), captioned("code", "Codes"), [this] {
        open("numshow");
        root.numopen = HomeLayout::codeSheet;
        // The code sheet's view sets no zoom of its own, so it is put back here.
        root.zoomin = 1;
        root.hideall = Flag::off;
        customupdate(root);
    });
    closedOnly_.add<Button>("skitmakerbtt", leftColumn.cell(4), captioned("comic", "Skit"), [this] {
        if (!refusedByBan(root)) {
            root.stopAt("gotomaker");
        }
    });
}

void ExtraButtons::addPresents() {
    const Rect giftBox = rightColumn.cell(1);
    closedOnly_.add<Button>("giftsbt", giftBox, captioned("gift", "Gift"), [this] { open("giftsgo"); });
    auto& giftshow = closedOnly_.add<NumberedPicture>("giftshow", "badge");
    giftshow.moveTo(giftBox.x + 2, giftBox.y + 4);
    // The badge lies over the gift button, which would otherwise lose the presses on that corner.
    giftshow.letPointerThrough();
    closedOnly_.add<Button>(
        "freegembt", rightColumn.cell(2),
        ButtonLook{
            .icon = "gem", .caption = "Free", .colour = theme::mint, .click = Click::none, .stacked = true},
        [this] { FreeGems::of(root).watchVideo(); });
}

void ExtraButtons::open(std::string_view panel) {
    // The result is used untested, so `panel` must name a clip that is there.
    root.find(panel)->stopAt(openFrame);
}

void ExtraButtons::arrange() {
    const bool full = frame() == fullFrame;
    closedOnly_.setVisible(full);
    // Both buttons were built round their origin, so these points are centres. The zoom goes 50 +
    // 7 = 57 higher: at 348 on the full frame, at 408 beside a page.
    visiblebt.moveTo(full ? Point{rightColumn.area.centre().x, 405} : Point{33, 465});
    zoombt.moveTo(visiblebt.position() - Point{0, buttonSize.height + 7});
}

}  // namespace marovelle
