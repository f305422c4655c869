/*
 * Shows a waiting sign while a restore is out, and then a card that tells of success or failure.
 * The card is a single clip, hidden except on the result frame, and arrange() rewrites its words
 * and picture from `datatext` and the stored reason. The caller must therefore set `datatext`
 * before it calls showResult().
 */
#include "transfer/result_notice.h"

#include "transfer/protocol.h"
#include "transfer/signs.h"

namespace marovelle {
namespace {

constexpr int successIcon = 1;
constexpr int failureIcon = 2;

}  // namespace

ResultNotice::ResultNotice(Place where, const Rect& box) : GameClip(std::move(where)) {
    card_.add<SkyCard>("", box);
    datax = &card_.add<TextField>("datax", Rect{box.x, box.y + 8, box.width, 38}, theme::banner(26));
    dataxx = &card_.add("dataxx");
    dataxx->moveTo(box.x + 84, box.centre().y + 16);
    dataxx->place<Picture>(successIcon, successIcon, "", "transfer/cheering", Point{}, 0.8);
    dataxx->place<Picture>(failureIcon, failureIcon, "", "transfer/raining", Point{}, 0.8);

    // In the restore dialog's box, 364 by 192 at (399, 261), the advice gets 184 by 72 at (567,
    // 313). The button then runs from 393 down to 439, inside the bottom edge at 453.
    const Rect side{box.x + 168, box.y + 52, box.width - 180, 72};
    card_.add<Shape>("", theme::well(side, theme::white.faded(0.85)));
    advice_ = &card_.add<TextField>("advice", side.inset(6, 2), theme::paragraph(14));
    // Only the place to aim for: a tap anywhere on the notice will do.
    onward_ = &card_.add<Button>("", Rect{side.x, side.bottom() + 8, side.width, 46},
                                 ButtonLook{.colour = theme::mint, .click = Click::none, .textSize = 19});
    card_.hide();
    place<WaitingSign>(waiting, waiting, "", box, "Fetching your game...");
}

void ResultNotice::showResult(const std::string& why) {
    why_ = why;
    // Passing through `hidden` makes the return to `result` a change of frame even when a result
    // is already up, so that arrange() runs with the new reason.
    stopAt(hidden);
    stopAt(result);
}

void ResultNotice::arrange() {
    card_.setVisible(frame() == result);
    const bool found = root.datatext == LookupCode::found;
    if (frame() == result && (found || root.datatext == LookupCode::failed)) {
        datax->setText(found ? "Data Transfer Success" : "Data Transfer Fail");
        dataxx->stopAt(found ? successIcon : failureIcon);
        advice_->setText(found          ? "Welcome back! Your game is here again."
                         : why_.empty() ? "Check the number, the password and your connection."
                                        : why_);
        onward_->setIcon(found ? "play" : "check");
        onward_->setCaption(found ? "Let's play" : "OK");
    }
}

}  // namespace marovelle
