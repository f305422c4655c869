/*
 * Brings the shell's panels and the shared displays up to date whenever the home screen is
 * entered.
 */
#include "shell/home_overlays.h"

#include "shell/global_tick.h"
#include "shell/top_bar.h"
#include "state/levels.h"
#include "widgets/moderation.h"
#include "widgets/sounds.h"

namespace marovelle {

void HomeOverlays::arriveHome() {
    if (Clip* testapp = root.findPath({"topbar", "testapp"})) {
        testapp->stopAt(root.app.integer());
    }
    resumeBan(root);
    if (root.tutorial == Flag::off) {
        tutorialgo.playEntrance();
    }
    rategame.arriveHome();
    root.musicchoice = homeTrack;
    updatemusic(root);
    updatelevel(root);
    // This can open the reward popup at once, if a video was watched out while the home screen was
    // away.
    FreeGems::of(root).arriveHome();
    startGlobalTick(root);
    updatetop(root);
    refreshGiftBadge(root);
    root.cheatson = 2;
    // The developer panel is hidden again on every entry, even if it was shown by hand before.
    cheatsx.hide();
}

}  // namespace marovelle
