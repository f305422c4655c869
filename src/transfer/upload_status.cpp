/*
 * Shows a cloud, a heading and some advice for the state of an upload. The frame stands for the
 * state, and arrange() chooses the words that go with it. askForPassword() and celebrate() put
 * other words over those, which last until arrange() runs again.
 */
#include "transfer/upload_status.h"

#include "stage/shape.h"
#include "widgets/theme.h"

namespace marovelle {

UploadStatus::UploadStatus(Place where, Point cloud, const Rect& note, Point target)
    : Clip(std::move(where)), cloud_(add<Picture>("", "", cloud, 1.25)) {
    // On the upload panel the tap hint points at (685, 385), inside the button that runs from
    // (421, 348) to (701, 406), so this clip must not take the click.
    letPointerThrough();
    add<Shape>("", theme::card(note, theme::white));
    const Rect words = note.inset(10, 7);
    heading_ = &add<TextField>("", Rect{words.x, words.y, words.width, 28}, theme::label(19));
    text_ = &add<TextField>("advice", words.inset(0, 14).moved(0, 13), theme::paragraph(14));
    tapper = place<Picture>(ready, ready, "tapper", "shell/finger", target, 0.8);
    UploadStatus::arrange();
}

void UploadStatus::hideTapHint() {
    if (tapper) {
        tapper->hide();
    }
}

void UploadStatus::askForPassword() {
    say("keeping", "A password is needed", "Type one in the box, then upload your game.");
}

void UploadStatus::celebrate() {
    // The frame goes first: coming to `used` makes arrange() write the usual words, which say()
    // then replaces.
    stopAt(used);
    say("cheering", "Safe in the cloud!", "Get it back with the Restore button on the title screen.");
}

void UploadStatus::fail(const std::string& why, bool laterMayWork) {
    why_ = why;
    laterMayWork_ = laterMayWork;
    stopAt(failed);
    // Called outright so that a new reason shows even if the frame was already `failed`.
    arrange();
}

void UploadStatus::arrange() {
    if (frame() == ready) {
        say("keeping", "Keep your game safe", "Upload your gems, prizes, friends and first character.");
    } else if (frame() == used) {
        say("sleeping", "The cloud is resting", "You can upload once each time you start the game.");
    } else {
        say("raining", "The upload failed",
            why_.empty() ? "Check your connection, and try the next time you start the game."
                         : why_ + (laterMayWork_ ? " Try again next time." : ""));
    }
}

void UploadStatus::say(const std::string& art, const std::string& heading, const std::string& text) {
    cloud_.setArt({"transfer/" + art});
    heading_->setText(heading);
    text_->setText(text);
}

}  // namespace marovelle
