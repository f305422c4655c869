/*
 * Keeps the two countdowns that follow a hit, one for the pained face and one for the blinking
 * recovery, both stored in `root` and moved on once per call.
 */
#include "minigames/hurt.h"

namespace marovelle {
namespace {

constexpr Colour red = 0xFF0000;
constexpr int recoveryTicks = 50;
constexpr int blinkTicks = 10;

}  // namespace

// The timer rests at 1, so setting it to 20 gives 19 hurt faces.
Face tickFace(GameRoot& root) {
    if (root.facetimer > 1) {
        --root.facetimer;
        return Face::hurt;
    }
    return Face::plain;
}

void resetRecovery(GameRoot& root, Clip& figure) {
    root.minigethit = Touch::ready;
    root.minigethittimer = 0;
    figure.setTint({red, 0});
}

bool tickRecovery(GameRoot& root, Clip& figure) {
    if (root.minigethit == Touch::touched) {
        root.minigethit = Touch::recovering;
        root.minigethittimer = recoveryTicks;
        figure.setTint({red, 0.5});
        return true;
    }
    if (root.minigethit == Touch::recovering) {
        const int left = (--root.minigethittimer).integer();
        if (left < 1) {
            resetRecovery(root, figure);
        } else {
            // Changes every ten ticks: 49 to 41 left give 0.6, 40 to 31 give 0.2, and the last ten
            // 0.6.
            figure.setTint({red, (left - 1) / blinkTicks % 2 == 0 ? 0.6 : 0.2});
        }
    }
    return false;
}

}  // namespace marovelle
