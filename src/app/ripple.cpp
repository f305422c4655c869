/*
 * Plays a short burst where the stage is pressed: each press moves the clip there and starts its
 * ten frames again, even if the last burst is unfinished.
 */
#include "app/ripple.h"

#include "stage/animation.h"

namespace marovelle {
namespace {

constexpr int length = 10;

}  // namespace

Ripple::Ripple(Place place) : GameClip(std::move(place)) {
    letPointerThrough();
    setLength(length);
    restOn(length);
    // Starts at rest on the last frame, where arrange() hides the ring, so nothing shows before
    // the first press.
    stopAt(length);
    onStage(Event::press, [this](const EventInfo& press) {
        if (root.mapx != Screen::skitPlayer && root.mapx != Screen::boot) {
            moveTo(press.at);
            playFrom(1);
        }
    });
}

void Ripple::arrange() {
    const double done = progress(frame(), 0, length);
    ring_.setVisible(frame() < length);
    ring_.setScale(0.25 + 0.75 * easeOut(done));
    ring_.setRotation(40 * done);
    ring_.setAlpha(1 - easeIn(done));
}

}  // namespace marovelle
