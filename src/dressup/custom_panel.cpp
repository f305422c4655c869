/*
 * Holds the editor's pages, one to a frame, and lays a short fade over a page as it opens.
 * `customupdate` stops this clip at a page's frame, and `arrange` sets the two buttons and the
 * veil to suit. Closing starts from the root: `finish` writes its fields and lets `customupdate`
 * bring the clip back to its closed frame, so that root and panel agree.
 */
#include "dressup/custom_panel.h"

#include <algorithm>

#include "dressup/body_page.h"
#include "dressup/home_layout.h"
#include "dressup/parts_page.h"
#include "dressup/presets_page.h"
#include "dressup/profile_page.h"
#include "dressup/slot_bar.h"
#include "figure/dressing.h"
#include "shell/top_bar.h"
#include "state/saving.h"

namespace marovelle {
namespace {

constexpr int fadeFrames = 5;
constexpr Size studioButtonSize{150, 36};

}  // namespace

CustomPanel::CustomPanel(Place where)
    : GameClip(std::move(where)),
      fadex(add<Animation>("fadex", fadeFrames)),
      closebt(add<Button>("closebt", Rect{794, 8, 50, 52},
                          ButtonLook{.icon = "check",
                                     .caption = "Done",
                                     .colour = theme::mint,
                                     .click = Click::close,
                                     .stacked = true},
                          [this] { finish(); })),
      studiobt(add<Button>(
          "studiobt", Rect::around({}, studioButtonSize),
          ButtonLook{.icon = "camera", .caption = "To the studio", .colour = theme::pink, .textSize = 15},
          [this] {
              root.gotodressup = DressupTrip::returning;
              root.stopAt("studio");
          })) {
    for (const PageInfo& info : allPages) {
        label(info.label, info.frame);
        if (info.page == CustomPage::presets) {
            place<PresetsPage>(info.frame, info.frame, "", std::cref(info));
        } else if (info.page == CustomPage::body) {
            body_ = place<BodyPage>(info.frame, info.frame, "", std::cref(info));
        } else if (info.page == CustomPage::profile) {
            profile_ = place<ProfilePage>(info.frame, info.frame, "", std::cref(info));
        } else {
            place<PartsPage>(info.frame, info.frame, "", std::cref(info));
        }
    }
    fadex.letPointerThrough();
    fadex.restOn(1);
    // Step 1 is the rest, with the veil clear; the fade begins at step 2, where `arrange` starts
    // it.
    fadex.animate(
        [this](int step) { veil_.setAlpha(step == 1 ? 0 : 0.6 * (1 - progress(step, 2, fadeFrames + 1))); });
    studiobt.hide();
    CustomPanel::arrange();
}

void CustomPanel::arrange() {
    const auto page = std::ranges::find(allPages, frame(), &PageInfo::frame);
    const bool open = page != allPages.end();
    closebt.setVisible(open);
    studiobt.moveTo(open ? Point{8 + studioButtonSize.width / 2, 26} : TopBar::freeRoom.centre());
    if (open) {
        // With a title height h, the top edge drops by 4 + h/2 + h/2 = 4 + h and the bottom one
        // rises by 4, so the veil leaves the title bare.
        veil_.setLook(
            theme::well(page->box().inset(4, 4 + Dialog::titleHeight / 2).moved(0, Dialog::titleHeight / 2),
                        theme::cream));
        // The page is made afresh when it opens, so the veil has to be brought above it.
        fadex.raise();
        fadex.playFrom(2);
    } else {
        fadex.stopAt(1);
    }
}

void CustomPanel::charupdate() {
    if (body_) {
        body_->charupdate();
    }
}

void CustomPanel::updatex() {
    if (profile_) {
        profile_->updatex();
    }
}

void CustomPanel::setPageCovered(bool covered) {
    for (const auto& child : children()) {
        if (dynamic_cast<Page*>(child.get()) != nullptr) {
            child->setAlpha(covered ? 0 : 1);
        }
    }
}

void CustomPanel::finish() {
    // `customupdate` works from these three fields, so they must be set before it.
    root.custompage = CustomPage::closed;
    root.openthing = Flag::off;
    root.zoomin = 1;
    customupdate(root);
    leftbarupdate(root);
    root.oldpose[1] = 0;
    updatechar(root);
    savechar(root);
}

}  // namespace marovelle
