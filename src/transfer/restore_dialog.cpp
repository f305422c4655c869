/*
 * Asks for an account number and a password, looks the account up, puts it in place of the game in
 * memory and then saves it. A full keypad opens the way to request(), whose reply goes to
 * showResult(). That leaves the outcome in `root.datatext`, where both the result notice and
 * acknowledge() read it. A tap on the notice then clears it for another try after a failure, or
 * closes the dialog after a success.
 */
#include "transfer/restore_dialog.h"

#include "figure/dressing.h"
#include "state/saving.h"
#include "transfer/records.h"
#include "transfer/signs.h"

namespace marovelle {
namespace {

using Outcome = LookupReply::Outcome;

constexpr Rect keypadBox{87, 93, 300, 358};
constexpr Rect passwordBox{399, 93, 364, PasswordBox::height};
constexpr Rect restoreBox{399, 191, 364, 58};
constexpr Rect noticeBox{399, 261, 364, 192};
constexpr Rect warningBox{567, 291, 184, 132};

const std::string task = "Your game could not be brought back.";

constexpr int inactiveLook = 1;
constexpr int activeLook = 2;

}  // namespace

RestoreDialog::RestoreDialog(Place place)
    : Dialog(std::move(place), {.box = centred(700, 430), .title = "Restore data", .icon = "download"}),
      keypad_(add<Keypad>("", keypadBox, "Your account number")),
      password_(add<PasswordBox>("", passwordBox, Event::press)),
      resultx(add<ResultNotice>("resultx", noticeBox)) {
    addRestoreButton();
    add<SkyCard>("", noticeBox);
    add<Picture>("", "transfer/keeping", Point{noticeBox.x + 84, noticeBox.centre().y}, 0.85);
    add<Shape>("", theme::well(warningBox, theme::white.faded(0.85)));
    add<TextField>(
        "", warningBox.inset(8, 4), theme::paragraph(15),
        "Your uploaded game takes the place of the gems, prizes, friends and first character here.");
    // The member initialisers added the notice before the card, picture and warning above, so it
    // has to be raised to cover them in the box they share.
    resultx.raise();
    resultx.onPress([this] { acknowledge(); });
}

// The button only shows the state, while the tap area over the same box takes the tap. The loop
// keeps both in step with the keypad: until the number is full, the area is hidden and the button
// disabled.
void RestoreDialog::addRestoreButton() {
    auto& restorebta = add<Animation>("restorebta", activeLook);
    auto& look = restorebta.add<Button>("", restoreBox,
                                        ButtonLook{.icon = "download",
                                                   .caption = "Bring my game back",
                                                   .colour = theme::mint,
                                                   .click = Click::none,
                                                   .textSize = 22});
    restorebta.animate([&look](int frame) { look.setEnabled(frame == activeLook); });
    auto& restorebt = add<TapArea>("restorebt", restoreBox);
    restorebt.hide();
    restorebt.onPress([this] { request(); });
    startLoop("loopfd", [this, &restorebt, &restorebta] {
        restorebt.setVisible(keypad_.full());
        restorebta.stopAt(keypad_.full() ? activeLook : inactiveLook);
    });
}

void RestoreDialog::request() {
    if (keypad_.full()) {
        playClick(root);
        resultx.stopAt(ResultNotice::waiting);
        lookUp(*this, "dravellogin", task,
               {{"accountx", std::to_string(keypad_.number())}, {"passx", password_.text()}},
               [this](LookupReply reply) { showResult(std::move(reply)); });
    }
}

void RestoreDialog::showResult(LookupReply reply) {
    // An account that transferrestore() turns down becomes `broken` before anything below reads
    // the outcome, so nothing is saved and it does not go to countFailure().
    if (reply.outcome == Outcome::found && !transferrestore(root, reply.values)) {
        reply.outcome = Outcome::broken;
        reply.why = reportUnreadable(root, task);
    }
    // Has to be set before the notice comes to its result frame, where it reads this.
    root.datatext = reply.code();
    resultx.showResult(reply.why);
    if (reply.outcome == Outcome::found) {
        updatechar(root);
        savescene(root);
        savechar(root);
        savex(root);
    } else if (reply.outcome == Outcome::refused) {
        countFailure();
    }
}

// Guessing at passwords ends the game.
void RestoreDialog::countFailure() {
    // With `fails` at 2, two refusals bring it to 1 and then 0, and the third quits.
    if (root.fails < 1) {
        root.device.system.quit();
    } else {
        root.fails -= 1;
    }
}

void RestoreDialog::acknowledge() {
    // A tap while the request is still out finds the notice on its waiting frame and does nothing.
    if (resultx.frame() != ResultNotice::result || !keypad_.full()) {
        return;
    }
    playClick(root);
    if (root.datatext == LookupCode::failed) {
        resultx.stopAt(ResultNotice::hidden);
    } else if (root.datatext == LookupCode::found) {
        close();
        root.exitmap = Flag::on;
    }
}

}  // namespace marovelle
