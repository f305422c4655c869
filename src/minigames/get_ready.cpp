/*
 * Plays a short timeline over the stage: "Ready?" from frame 2, "Go!" from frame 41, and the
 * caller's `release` on frame 55. The constructor sets it all up and starts it, and `arrange`
 * works out the look from the frame number alone.
 */
#include "minigames/get_ready.h"

#include "minigames/blurbs.h"
#include "stage/animation.h"
#include "stage/shape.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr int firstFrame = 2;
constexpr int goFrame = 41;
constexpr int lastFrame = 55;

}  // namespace

GetReady::GetReady(Place place, Action release)
    : GameClip(std::move(place)), word_(add<TextField>("", Rect::around({}, {360, 96}), theme::banner(64))) {
    moveTo(stageRect.centre());
    letPointerThrough();
    const Rect band = Rect::around({}, {stageRect.width, 136});
    // The pale band is 4 units taller at top and bottom than the plum one added after it, so it
    // shows as an edge.
    ribbon_.add<Shape>("", theme::well(band.inset(0, -4), theme::white.faded(0.5), 0));
    ribbon_.add<Shape>("", theme::well(band, theme::plum.faded(0.9), 0));
    ribbon_.add<TextField>("", Rect::around({0, 42}, {600, 32}),
                           theme::label(21, Align::centre, theme::white),
                           blurbOf(stage(), root.minigame.integer()).hint);
    word_.setY(-20);

    setLength(lastFrame);
    restOn(lastFrame);
    // `release` is moved into the script, so it can't be used after this line.
    script(lastFrame, std::move(release));
    playFrom(firstFrame);
}

void GetReady::arrange() {
    const bool go = frame() >= goFrame;
    // Each word swells over six frames from its own start, so "Go!" begins small again at frame
    // 41. The fade runs from frame 49 to 55.
    const int wordStart = go ? goFrame : firstFrame;
    word_.setText(go ? "Go!" : "Ready?");
    word_.setColour(go ? theme::mint : theme::sun);
    word_.setScale(0.4 + 0.6 * overshoot(progress(frame(), wordStart, wordStart + 6)));
    setAlpha(1 - progress(frame(), lastFrame - 6, lastFrame));
    setVisible(frame() < lastFrame);
}

}  // namespace marovelle
