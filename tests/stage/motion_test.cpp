#include <gmock/gmock.h>

#include "common/offscreen.h"
#include "stage/shape.h"

namespace marovelle {
namespace {

// Notes how each shape painted is said to move, in the order they are painted.
struct MotionNotes : Canvas {
    std::vector<Motion> seen;

    void draw(const ArtLook&, const Placement& placement) override { seen.push_back(placement.motion); }
    void draw(const ShapeLook&, const Placement& placement) override { seen.push_back(placement.motion); }
    void draw(const TextLook&, const Placement& placement) override { seen.push_back(placement.motion); }
    void pushMask(const RoundRect&, const Matrix&) override {}
    void popMask() override {}
};

struct Motions : testing::Test, Offscreen {
    Clip& root = stage.makeRoot();
    Clip& holder = root.add("holder");
    Shape& dot = holder.add<Shape>("dot", ShapeLook{.box = {0, 0, 10, 10}, .fill = 0xFF0000});

    // How the dot is said to move, painted twice running, which must agree.
    Motion painted() {
        MotionNotes first;
        MotionNotes second;
        stage.paint(first);
        stage.paint(second);
        EXPECT_EQ(first.seen, second.seen);
        return first.seen.empty() ? Motion::still : first.seen.front();
    }
};

// Whether a clip moves follows from how it was placed at the ends of ticks, so that a paint changes nothing
// that a later one reads; and once it stops, the stage asks to be painted once more, so that it is seen at
// rest.
TEST_F(Motions, AClipMovesWhileTicksSeeItMoveAndIsPaintedOnceMoreAtRest) {
    stage.tick();
    EXPECT_EQ(painted(), Motion::still);
    const struct {
        const char* change;
        std::function<void()> make;
        Motion motion;
    } changes[] = {
        {"moved", [&] { dot.moveTo(3.3, 4); }, Motion::moving},
        {"turned", [&] { dot.setRotation(30); }, Motion::moving},
        {"grown", [&] { dot.setScale(1.5); }, Motion::zooming},
        {"moved with what holds it", [&] { holder.moveTo(40, 2); }, Motion::moving},
        {"grown with what holds it", [&] { holder.setScale(0.5, 2); }, Motion::zooming},
    };
    for (const auto& [change, make, motion] : changes) {
        make();
        // Between ticks, as a finger moves it, and through the tick after.
        EXPECT_EQ(painted(), motion) << change;
        stage.tick();
        EXPECT_FALSE(stage.dirty()) << change;
        EXPECT_EQ(painted(), motion) << change;
        // A tick that does not move it brings it to rest.
        stage.tick();
        EXPECT_TRUE(stage.dirty()) << change;
        EXPECT_EQ(painted(), Motion::still) << change;
        stage.tick();
        EXPECT_FALSE(stage.dirty()) << change;
    }
}

// As an animation moves it, a little each tick: moving on every frame of it, and at rest after its last.
TEST_F(Motions, AnAnimatedClipRestsAfterItsLastStep) {
    stage.tick();
    int steps = 0;
    root.startLoop("slide", [&] {
        if (steps < 5) {
            dot.moveTo(++steps * 1.5, 0);
        }
    });
    for (int tick = 1; tick <= 7; ++tick) {
        stage.tick();
        EXPECT_EQ(stage.dirty(), tick <= 6) << tick;
        EXPECT_EQ(painted(), tick <= 5 ? Motion::moving : Motion::still) << tick;
    }
}

// A clip that is made or shown between ticks, somewhere else than it was, appears at rest; hidden, it takes
// no tick's time.
TEST_F(Motions, AClipShownAgainAppearsAtRest) {
    stage.tick();
    dot.hide();
    stage.tick();
    dot.moveTo(100, 100);
    stage.tick();
    dot.show();
    EXPECT_EQ(painted(), Motion::still);
    stage.tick();
    EXPECT_EQ(painted(), Motion::still);
    auto& late = root.add<Shape>("late", ShapeLook{.box = {0, 0, 4, 4}, .fill = 0x00FF00});
    late.moveTo(5, 5);
    MotionNotes notes;
    stage.paint(notes);
    EXPECT_THAT(notes.seen, testing::ElementsAre(Motion::still, Motion::still));
}

}  // namespace
}  // namespace marovelle
