/*
 * Brings the home screen up with a fresh view and then sends the player on if the root's `backx`
 * asks for it. `enter` resets the view fields before `customupdate` works from them, then saves,
 * and follows the route last, because a route may leave this screen or turn to another slot.
 * `editStudioCharacter` relies on that order, as it sets page and zoom over the reset values.
 */
#include "dressup/home_screen.h"

#include "dressup/home_layout.h"
#include "figure/dressing.h"
#include "state/repairs.h"
#include "state/saving.h"

namespace marovelle {

HomeScreen::HomeScreen(Place place) : ScreenClip(std::move(place)) {
    // Between the holder, which places and zooms, and the figure, which takes the height: the fit beside
    // the page.
    holder_.add("").add<Figure>("char");
}

BackgroundChoice HomeScreen::slotBackground() {
    // The slot is read when the function is called, so a later change of slot is followed.
    return {.background = [this]() -> Value& { return root.bg[root.slot]; },
            .changed = [this] { updatechar(root); }};
}

void HomeScreen::enter() {
    root.mapx = Screen::home;
    fixcolor(root);
    overlays_.arriveHome();
    resetView();
    updatechar(root);
    customupdate(root);
    leftbar.refresh();
    root.datatext = 1;
    savex(root);
    savechar(root);
    followReturnRoute();
}

void HomeScreen::resetView() {
    for (Field* field : {&root.custompage,     &root.numopen,          &root.zoomin,       &root.startscalex,
                         &root.startscaley,    &root.hideall,          &root.openthing,    &root.dontbedumb,
                         &root.openinfo,       &root.leftamount,       &root.selecton,     &root.firstpick,
                         &root.secondpick,     &root.holddown,         &root.holdtimer,    &root.maxholdtimer,
                         &root.opencustompage, &root.opencustompageon, &root.openmaxpages, &root.hairdownpage,
                         &root.hairuppage,     &root.pickitem,         &root.openaddnum,   &root.maxamount,
                         &root.endamount,      &root.mousedown}) {
        field->reset();
    }
    root.clearSwatchMarkers();
    root.oldpose[1] = 0;
}

void HomeScreen::editStudioCharacter() {
    // The slot comes first, because `edited` finds the character through it, and the page opened
    // below is to change the studio's one.
    root.slot = root.dressslot;
    playScreenFade(root);
    root.gotodressup = DressupTrip::none;
    root.zoomin = zoomSteps;
    root.custompage = CustomPage::face;
    updatechar(root);
    customupdate(root);
    custombox.offerStudio();
}

// For the prize machine, the games and the studio's character, `backx` goes back to `stayHome`
// before moving on, so that the next arrival does not repeat the trip. A value that matches no
// case changes nothing.
void HomeScreen::followReturnRoute() {
    if (root.backx == Route::stayHome) {
        root.musicplay = MusicRequest::keep;
    } else if (root.backx == Route::prizeMachine) {
        root.musicplay = MusicRequest::restart;
        root.backx = Route::stayHome;
        root.stopAt("vexlosetup");
    } else if (root.backx == Route::games) {
        root.musicplay = MusicRequest::keep;
        root.backx = Route::stayHome;
        root.stopAt("games");
    } else if (root.backx == Route::editStudioCharacter) {
        root.musicplay = MusicRequest::keep;
        root.backx = Route::stayHome;
        editStudioCharacter();
    } else if (root.backx == Route::bonusGame) {
        root.minigame = root.bonusgame;
        root.musicplay = MusicRequest::keep;
        root.stopAt("gamespage");
    }
}

}  // namespace marovelle
