/*
 * Runs one step of the game-wide counters on each pass of a named loop, then lets the free gems
 * take their own step.
 */
#include "shell/global_tick.h"

#include "shell/free_gems.h"
#include "shell/top_bar.h"

namespace marovelle {
namespace {

constexpr int framesPerStaminaGain = 360;
constexpr int staminaGain = 5;

void adloopx(GameRoot& root) {
    if (root.exporttimer > -1) {
        root.exporttimer -= 1;
    }
    root.stamtimer -= 1;
    if (root.stamtimer < 1) {
        // Refilling the countdown spaces the gains 360 passes apart, 5 stamina at a time.
        root.stamtimer = framesPerStaminaGain;
        root.staminax += staminaGain;
        updatetop(root);
    }
    root.o7 += 1;
    FreeGems::of(root).tick();
}

}  // namespace

void startGlobalTick(GameRoot& root) {
    root.startLoop("adloopx", [&root] { adloopx(root); });
}

}  // namespace marovelle
