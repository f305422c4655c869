#pragma once
// A short fade over the town that hides a change. It rests on frame 1, is started from frame 2, makes the
// change on the frame given, and is at rest again nine ticks after its start. It lets every tap through.

#include "stage/animation.h"
#include "stage/shape.h"
#include "widgets/theme.h"

namespace marovelle {

class Curtain : public Animation {
public:
    // It hides everything from frame `closedFrom` to the frame of the change.
    Curtain(Place place, int closedFrom, int changeFrame, Action change)
        : Animation(std::move(place), lastFrame), changeFrame_(changeFrame) {
        auto& veil = add<Shape>("", ShapeLook{.box = stageRect, .fill = theme::plum});
        animate([&veil, closedFrom, changeFrame](int frame) {
            veil.setVisible(frame > 1);
            veil.setAlpha(progress(frame, 1, closedFrom) - progress(frame, changeFrame, lastFrame + 1));
        });
        restOn(1);
        script(changeFrame, std::move(change));
        letPointerThrough();
    }

    void start() { playFrom(2); }
    bool changePending() const { return playing() && frame() < changeFrame_; }

private:
    static constexpr int lastFrame = 10;

    int changeFrame_;
};

}  // namespace marovelle
