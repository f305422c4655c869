/*
 * Looks up a typed code, shows the character that comes back and, if the player agrees, copies it
 * into the selected slot. request sends the keypad's number, showResult keeps the decoded
 * character in importpreview, and takeIntoSlot copies from there, so nothing in the slot changes
 * until the second button is pressed. The frames of inprogress carry the state of the lookup:
 * idle, waiting, or failed with the reason.
 */
#include "transfer/import_dialog.h"

#include "figure/dressing.h"
#include "state/saving.h"
#include "transfer/home_parts.h"
#include "transfer/records.h"
#include "widgets/speech.h"

namespace marovelle {
namespace {

constexpr Rect keypadBox{87, 73, 300, 330};
constexpr Rect findBox{87, 415, 300, 56};
constexpr Rect previewBox{399, 73, 364, 332};
constexpr Rect importBox{399, 415, 364, 56};
// Lies 12 inside the left, right and bottom edges of previewBox.
constexpr Rect noticeBox{411, 281, 340, 112};
// Where the figure stands: x 581, the middle of the preview, and y 391, which is 14 above its
// bottom edge.
constexpr Point foot{previewBox.centre().x, previewBox.bottom() - 14};
constexpr double previewScale = 0.88;

constexpr int failureFrame = 3;

}  // namespace

ImportDialog::ImportDialog(Place place, Action imported)
    : Dialog(std::move(place), {.box = centred(700, 470), .title = "Import a character", .icon = "download"}),
      imported_(std::move(imported)),
      keypad_(add<Keypad>("", keypadBox, "The character's code")),
      sky_(add<SkyCard>("", previewBox)),
      importbt(add<Button>("importbt", importBox,
                           ButtonLook{.icon = "download",
                                      .caption = "Replace my character",
                                      .colour = theme::mint,
                                      .click = Click::none,
                                      .textSize = 22},
                           [this] { takeIntoSlot(); })),
      inprogress(add<ProgressSign>("inprogress", noticeBox, "Looking...")) {
    add<Button>("restorebt", findBox,
                ButtonLook{.icon = "zoom", .caption = "Find", .click = Click::none, .textSize = 22},
                [this] { request(); });
    // The sign is a child of inprogress on a frame of its own, so moving inprogress to
    // failureFrame shows it and going back to idle takes it away.
    failure_ = inprogress.place<FailureSign>(failureFrame, failureFrame, "", noticeBox, "Nobody found",
                                             "Check the code and your connection, then try again.",
                                             [this] { inprogress.stopAt(ProgressSign::idle); });

    invitation_.add<Picture>("", "transfer/somebody", foot);
    invitation_.add<Shape>("", theme::well(importBox));
    invitation_.add<TextField>("", importBox.inset(10, 2), theme::paragraph(16),
                               "Type a code and tap Find to see who it is.");
    holder_.moveTo(foot);
    holder_.setScale(previewScale);
    // The mask is given in the holder's own coordinates, so this must follow the move and the
    // scaling. The window's left edge at 400 becomes (400 - 581) / 0.88, about -206, and the
    // radius is divided by the scale so that it measures 13 on the stage.
    const Rect window = holder_.matrix().inverted().map(previewBox.inset(1));
    holder_.setMask(RoundRect{window, 13 / previewScale});
    holder_.hide();
    importbt.hide();
}

void ImportDialog::enter() {
    showAtHome(root, {"char"}, false);
}

void ImportDialog::dismiss() {
    showAtHome(root, {"otherbts", "char"}, true);
    close();
}

void ImportDialog::request() {
    // An empty keypad gives 0 and sends nothing. A code that is not complete is still sent, and
    // the server decides.
    if (keypad_.number() > 0) {
        playClick(root);
        inprogress.stopAt(ProgressSign::waiting);
        // This dialog is the owner, so no reply arrives once it has left the stage, and capturing
        // `this` holds good.
        lookUp(*this, "importdravel", "The character could not be fetched.",
               {{"accountx", std::to_string(keypad_.number())}},
               [this](const LookupReply& reply) { showResult(reply); });
    }
}

void ImportDialog::showResult(const LookupReply& reply) {
    root.datatext = reply.code();
    if (reply.code() != LookupCode::found) {
        // Returns before importpreview is touched, so a character found earlier stays in the
        // preview.
        inprogress.stopAt(failureFrame);
        failure_->explain(reply.why);
        return;
    }
    // Must come before drawPreview, which reads the stance, the name and the clothes from
    // importpreview.
    importpreview = characterimport(reply.values);
    drawPreview();
    invitation_.hide();
    holder_.show();
    importbt.show();
    inprogress.stopAt(ProgressSign::idle);
}

void ImportDialog::drawPreview() {
    figure_.takeStance(importpreview[Attribute::stance].integer());
    Speech& speech = Speech::of(figure_);
    speech.chatx.hide();
    speech.namex.showName(importpreview[Attribute::namex].text());
    dressImported(figure_, importpreview);
}

// The slot itself is stored when the editor is closed, like any other change to it.
void ImportDialog::takeIntoSlot() {
    root.character(root.slot) = importpreview;
    updatechar(root);
    savex(root);
    // Called when the slot already holds the copy, so the callback can read the new character.
    // close() comes last, after the final use of this dialog's members.
    imported_();
    showAtHome(root, {"char"}, true);
    close();
}

}  // namespace marovelle
