/*
 * Steps the figure towards `clickPoint` in a loop that runs from `setUp` on and idles while
 * `moving_` is false.
 */
#include "minigames/runner.h"

namespace marovelle {

void Runner::setUp(Action onArrival) {
    onArrival_ = std::move(onArrival);
    root.scaler = scaleX();
    startLoop("runstep", [this] { step(); });
}

void Runner::headFor(double targetX) {
    root.clickPoint = targetX;
    moving_ = true;
}

void Runner::step() {
    if (!moving_) {
        return;
    }
    const double distance = root.clickPoint.number() - x();
    const double direction = distance >= 0 ? 1 : -1;
    // A negative horizontal scale turns the figure left.
    setScale(direction * root.scaler.number(), scaleY());
    // With `v` 5 and 12 to go, it moves twice and halts 2 short.
    if (std::abs(distance) > root.v.number()) {
        moveBy(direction * root.v.number(), 0);
        return;
    }
    // Halts before the callback, so that a `headFor` made there is not cancelled.
    halt();
    if (onArrival_) {
        onArrival_();
    }
}

}  // namespace marovelle
