/*
 * Works out the veil's opacity from the current frame whenever `arrange` runs. A lifting fade
 * rests on frame 1, where the veil is hidden, and a falling one on its last frame, where it is
 * opaque.
 */
#include "widgets/fade.h"

#include "stage/animation.h"
#include "widgets/theme.h"

namespace marovelle {

Fade::Fade(Place place, Way way, int frames)
    : Clip(std::move(place)),
      way_(way),
      frames_(frames),
      veil_(add<Shape>("", ShapeLook{.box = stageRect, .fill = theme::mist})) {
    letPointerThrough();
    setLength(frames);
    label("start", 2);
    restOn(way == Way::lifts ? 1 : frames);
    veil_.hide();
}

void Fade::arrange() {
    veil_.setVisible(frame() > 1);
    veil_.setAlpha(way_ == Way::lifts ? 1 - easeOut(progress(frame(), 2, frames_ + 1))
                                      : progress(frame(), 1, frames_));
}

}  // namespace marovelle
