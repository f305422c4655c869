/*
 * Plays the skit part by part. The current part is root.part: enter takes it from gopart,
 * showNextPart advances it, and updatemakerskit brings the scene into line with it. Leaving, by
 * the exit button or after the last part, returns to the maker.
 */
#include "skit/player_screen.h"

#include "skit/part_list.h"
#include "skit/tracks.h"
#include "stage/animation.h"
#include "widgets/button.h"

namespace marovelle {
namespace {

constexpr Rect exitBox{10, 446, 48, 42};
constexpr Rect nextBox{764, 440, 76, 48};

// Two notes that point out the buttons, for long enough to outlast the title card.
Clip& addExplanation(Clip& makergo) {
    constexpr int frames = 7 * 24;
    auto& explain = makergo.add<Animation>("explain", frames);
    // enter jumps to this label when the notes have been shown before, and the last frame hides
    // them.
    explain.label("end", frames);
    explain.restOn(frames);
    explain.letPointerThrough();

    const auto addNote = [&](const Rect& box, const std::string& icon, double iconX,
                             const std::string& text) {
        Clip& note = explain.add("");
        note.add<Shape>("", theme::card(box, theme::cream, box.height / 2));
        note.add<Picture>("", "icon/" + icon, box.centre() + Point{iconX, 0}, 0.8);
        // The text shifts away from the icon: to the right if the icon is on the left, and the
        // other way round.
        note.add<TextField>("", box.inset(22, 2).moved(iconX < 0 ? 10 : -10, 0), theme::label(), text);
        return &note;
    };
    Clip* back = addNote({exitBox.right() + 12, 450, 190, 36}, "left", -75, "Back to writing");
    // Only the button turns the page, not a tap on the scene.
    Clip* onward = addNote({nextBox.x - 292, 446, 280, 36}, "right", 120, "Tap the arrow for the next part");
    explain.animate([&explain, back, onward](int frame) {
        const double nudge = 3 * wave(frame / 24.0);
        // Opposite signs make the notes sway in mirror image, so both lean towards their buttons
        // at the same moment.
        back->setX(-nudge);
        onward->setX(nudge);
        // Fades in over frames 1 to 8 and out over the last ten, 158 to 168.
        explain.setAlpha(progress(frame, 1, 8) - progress(frame, frames - 10, frames));
        explain.setVisible(frame < frames);
    });
    return explain;
}

}  // namespace

PlayerScreen::PlayerScreen(Place place) : ScreenClip(std::move(place)), explain(addExplanation(makergo)) {
    makergo.add<Button>("snextbt", nextBox,
                        ButtonLook{.icon = "right", .colour = theme::mint, .click = Click::none},
                        [this] { showNextPart(); });
    makergo.add<Button>("exitbt", exitBox, ButtonLook{.icon = "close", .colour = theme::pink},
                        [this] { leave(); });
}

void PlayerScreen::enter() {
    root.mapx = Screen::skitPlayer;
    chattest.stopAt(root.o13.integer());
    playScreenFade(root);
    // The flag is set as soon as the notes start, so they play once even if the player is left
    // early.
    if (root.makerexplain == Flag::off) {
        root.makerexplain = Flag::on;
        explain.play();
    } else {
        explain.stopAt("end");
    }
    // Must come before updatemakerskit, which draws whatever root.part says.
    root.part = root.gopart;
    if (root.gotitle == Flag::on) {
        titlescreengo.playFrom(2);
    }
    playSkitTrack(root);
    updatemakerskit();
}

void PlayerScreen::resumeMusic() {
    playSkitTrack(root);
}

void PlayerScreen::updatemakerskit() {
    // Comes first, because the backdrop below is read from the fields that this fills.
    putOnShow(root, root.part);
    skitback.stopAt(root.skitbg.integer());
    chars.updatemakerchars();
}

void PlayerScreen::showNextPart() {
    // The length alone is not trusted to stay within the hundred parts. In a skit of 12 parts, a
    // press on part 12 leaves.
    if (root.part < root.maxpartsm && root.part < skitPartCount) {
        ++root.part;
        updatemakerskit();
    } else {
        leave();
    }
}

void PlayerScreen::leave() {
    // Set before the change of screen, because the maker's enter reads it to decide whether to
    // start the track.
    root.musicplay = MusicRequest::keepSkitTrack;
    root.stopAt("maker");
}

}  // namespace marovelle
