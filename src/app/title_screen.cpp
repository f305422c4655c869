/*
 * Resets the shared state on entry, then runs two loops. newgameloop fills the character slots on
 * a first run and afterwards reveals the start button, while loopx animates the ring and logo and
 * watches root.exitmap. Both buttons pass through askTermsThen, which goes on at once or waits for
 * the terms panel to call back. Starting plays the fade, the fade's last frame sets exitmap, and
 * loopx then moves the root to the home frame.
 */
#include "app/title_screen.h"

#include "figure/dressing.h"
#include "presets/presets.h"
#include "stage/animation.h"
#include "stage/stage.h"
#include "state/levels.h"
#include "state/saving.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr int titleTrack = 11;
constexpr int fadeFrames = 9;
// Two above the slot count, because newgameloop takes one off before its first use and stops at 1.
// With 20 slots the timer starts at 22, the first tick makes it 21 and fills slot 1, and at 2 it
// fills slot 20.
constexpr int seedingStart = slotCount + 2;
constexpr Point figureFoot{205, 432};
constexpr Point logoCentre{598, 140};

}  // namespace

// The restorer is missing from this list because its initialiser stands in the class. Members are
// built in the order they are declared, so it is added after termsopen and before fadeout.
TitleScreen::TitleScreen(Place place)
    : ScreenClip(std::move(place)),
      scene_(add<Picture>("", "shell/title")),
      circleb(add<Picture>("circleb", "shell/title-ring", figureFoot + Point{0, -180})),
      holder_(add("char")),
      logo_(add<Picture>("", "logo/whole", logoCentre, 0.98)),
      touchx(add<Button>(
          "touchx", Rect::around({logoCentre.x, 318}, {280, 66}),
          ButtonLook{
              .icon = "play", .caption = "Tap to start", .colour = theme::mint, .textSize = 28, .radius = 24},
          [this] { askTermsThen(AfterTerms::startGame); })),
      restoredatabt(add<Button>("restoredatabt", Rect{748, 424, 90, 64},
                                ButtonLook{.icon = "download", .caption = "Restore", .stacked = true},
                                [this] { askTermsThen(AfterTerms::restoreAccount); })),
      termsopen(add<Panel<TermsPanel>>("termsopen", [this] { goOn(root.openchoice.as<AfterTerms>()); })),
      fadeout(add<Fade>("fadeout", Fade::Way::falls, fadeFrames)) {
    // Beside the terms it stays live, for a player who tapped start but came to restore an account.
    restoredatabt.setDepth(termsopen.depth());
    scene_.setCrop(RoundRect{stageRect});
    holder_.moveTo(figureFoot);
    holder_.setScale(1.2);
    holder_.add<Figure>("char");
    add<TextField>("", Rect::around({logoCentre.x, 222}, {420, 34}), theme::banner(20),
                   "Dress up. Make friends. Tell stories.")
        .setDepth(logo_.depth());
    // The fade just raises a flag; the change of screen happens in loopx on a tick that finds it
    // on.
    fadeout.script(fadeFrames, [this] { root.exitmap = Flag::on; });
}

void TitleScreen::enter() {
    root.mapx = Screen::title;
    root.exitmap = Flag::off;
    root.openchoice = AfterTerms::nothing;
    playScreenFade(root);
    if (root.o13 == 0) {
        root.o13 = 1;
    }
    // The flag is off until the player first leaves for the home screen, so off means that the
    // slots are still to be filled.
    if (root.firsttime == Flag::off) {
        root.slot = 1;
    }
    forceMusic(root, titleTrack);
    applyQualityOption(root);
    updatelevel(root);
    resetOtherScreens();

    root.newgametimer = seedingStart;
    // Stays hidden until newgameloop has finished, so that the game can't be started with slots
    // half filled.
    touchx.hide();
    startLoop("loopx", [this] { loopx(); });
    startLoop("newgameloop", [this] { newgameloop(); });
}

void TitleScreen::resetOtherScreens() {
    for (Field* field : std::initializer_list<Field*>{
             &root.pagepose,     &root.pagepreset,    &root.skittutorial,    &root.minigame,
             &root.rater,        &root.npctap,        &root.mememode,        &root.gotodressup,
             &root.dressslot,    &root.oldheightx,    &root.pickpreset,      &root.teleportleft,
             &root.teleportmid,  &root.teleportright, &root.teleportmidleft, &root.teleportmidright,
             &root.spawnleft,    &root.spawnmid,      &root.spawnright,      &root.spawnmidleft,
             &root.spawnmidright}) {
        field->reset();
    }
    root.servername = root.device.settings.text("servername");
    root.resetPresetScratch();
    root.ulevel.fill(1);
    root.xpneed.fill(1);
    root.xphigh.fill(1);
}

void TitleScreen::newgameloop() {
    if (root.firsttime == Flag::off) {
        root.newgametimer -= 1;
        if (root.newgametimer > 1) {
            // Counts up as the timer counts down: 22 - 21 gives slot 1, 22 - 20 gives slot 2. The
            // preset of the same number goes into each slot.
            root.slot = seedingStart - root.newgametimer.integer();
            root.pickpreset = root.slot;
            presetgo(root);
            // Draws the first character as soon as it exists, while later ticks fill the other
            // slots.
            if (root.slot == 1) {
                updatechar(root);
            }
            return;
        }
        // Filling leaves the last slot selected, so the selection goes back to the first.
        root.slot = 1;
    } else {
        updatechar(root);
    }
    touchx.show();
    stopLoop("newgameloop");
}

void TitleScreen::loopx() {
    circleb.setRotation(std::fmod(circleb.rotation() + 0.3, 360));
    // The ring's angle serves as the logo's clock too. At 0.3 degrees a tick, one turn takes 1200
    // ticks.
    logo_.setY(logoCentre.y + 4 * wave(circleb.rotation() / 24));
    if (root.exitmap != Flag::on) {
        return;
    }
    if (root.firsttime == Flag::off) {
        // Set before saving and not when filling ends, so the save made here already holds the
        // flag.
        root.firsttime = Flag::on;
        savescene(root);
    }
    root.musicplay = MusicRequest::restart;
    playScreenFade(root);
    // Cleared before leaving, or a further tick of this loop would leave again.
    root.exitmap = Flag::off;
    root.stopAt("home");
}

void TitleScreen::askTermsThen(AfterTerms choice) {
    if (root.checkterms == Flag::off) {
        // The panel's callback takes no argument, so the choice waits in the root until goOn is
        // called with it.
        root.openchoice = choice;
        termsopen.open();
    } else {
        goOn(choice);
    }
}

void TitleScreen::goOn(AfterTerms choice) {
    if (choice == AfterTerms::startGame) {
        fadeout.playFrom(2);
    } else {
        restorer.open();
    }
}

}  // namespace marovelle
