/*
 * Places name tags and bubbles in three steps. First standUpright works out the size and place of
 * each in stage units, then the places are shifted onto the stage and apart, and last they are
 * turned back into each figure's own units. Until that last step only the Balloon's origin moves,
 * not the clip.
 */
#include "skit/speech_room.h"

#include <algorithm>

#include "figure/rig.h"
#include "widgets/layout.h"
#include "widgets/speech.h"

namespace marovelle {
namespace {

constexpr double smallestScale = 0.8;
constexpr double largestScale = 1.2;
constexpr Rect nameTagRoom{-60, -28, 120, 28};

// One speaker's name tag and bubble, in the stage's units.
struct Balloon {
    Speech* speech;
    Matrix holder;
    Point origin;
    Rect extent;  // about the origin

    Rect box() const { return extent.moved(origin.x, origin.y); }

    void bringOnStage() { origin = origin + shiftInto(box(), speechRoom); }
};

Balloon standUpright(Figure& figure) {
    const Clip& container = *figure.parent();
    const Matrix body = container.matrix() * figure.matrix();
    const Matrix holder = body * figure.chatx().matrix();
    const double scale = std::clamp(holder.scaleY(), smallestScale, largestScale);

    Speech& speech = Speech::of(figure);
    // Makes up for the inherited scale: at 0.5 the limit gives 0.8, so this sets 1.6; at 2 the
    // limit gives 1.2, so this sets 0.6.
    speech.setScale(scale / holder.scaleY());
    speech.setRotation(-container.rotation());

    const Point head = body.map(figure.head().position() + rig::headCentre - rig::neck);
    // Turns the offset from the head back by the container's lean, so the speech stands as it
    // would over an upright speaker.
    const Point origin = Matrix::placing(head, 1, 1, -container.rotation()).map(holder.map(Point{}) - head);
    Rect extent = nameTagRoom;
    if (speech.chatx.visible()) {
        extent = extent.united(speech.chatx.matrix().map(speech.chatx.localBounds()));
    }
    return {&speech, holder, origin, Matrix::placing({}, scale, scale).map(extent)};
}

// Each gives way by half, unless the edge of the stage is in its way.
void pushApart(Balloon& left, Balloon& right) {
    if (!left.box().overlaps(right.box())) {
        return;
    }
    const auto overlap = [&] { return left.box().right() - right.box().x; };
    left.origin.x -= overlap() / 2;
    left.bringOnStage();
    right.origin.x += overlap();
    right.bringOnStage();
    // With an overlap of 40 the left gives 20, or 5 if the edge stops it, and the right takes the
    // rest. What the right cannot take falls to the left again, this time without regard to the
    // edge.
    left.origin.x -= overlap();
}

}  // namespace

void makeRoomForSpeech(const std::vector<Figure*>& figures) {
    std::vector<Balloon> balloons;
    for (Figure* figure : figures) {
        balloons.push_back(standUpright(*figure));
        balloons.back().bringOnStage();
    }
    // Sorting puts the leftmost first, as pushApart expects. Of more than two, only the outermost
    // are parted.
    std::ranges::sort(balloons, {}, [](const Balloon& balloon) { return balloon.origin.x; });
    if (balloons.size() > 1) {
        pushApart(balloons.front(), balloons.back());
    }
    for (const Balloon& balloon : balloons) {
        balloon.speech->moveTo(balloon.holder.inverted().map(balloon.origin));
    }
}

}  // namespace marovelle
