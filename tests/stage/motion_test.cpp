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

const ShapeLook dotLook{.box = {0, 0, 10, 10}, .fill = 0xFF0000};

struct Motions : testing::Test, Offscreen {
    Clip& root = stage.makeRoot();
    Clip& outer = root.add("outer");
    Clip& holder = outer.add("holder");
    Shape& dot = holder.add<Shape>("dot", dotLook);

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

// A shelf that is handed the dot of the one before it.
struct Shelf : Clip {
    using Clip::Clip;
    Shape& dot = share<Shape>("dot", dotLook);
};

// How a clip comes to be placed where it is, in two steps: one between ticks, and one after the tick that
// follows.
struct Placing {
    const char* change;
    std::function<void(Motions&)> first;
    std::function<void(Motions&)> then;

    friend void PrintTo(const Placing& placing, std::ostream* out) { *out << placing.change; }
};

// The dot of the shelf on the root's frame.
Shape& shelvedDot(Motions& scene) {
    return scene.root.find<Shelf>("")->dot;
}

const Placing placings[] = {
    {"MovedWhileItsHolderIsHiddenWhichIsShownInTheSameTick",
     [](Motions& scene) {
         scene.holder.hide();
         scene.dot.moveTo(0.3, 0);
         scene.holder.show();
     },
     [](Motions&) {}},
    {"MovedWhileItsHolderIsHiddenWhichIsShownATickLater",
     [](Motions& scene) {
         scene.holder.hide();
         scene.dot.moveTo(0.3, 0);
     },
     [](Motions& scene) { scene.holder.show(); }},
    {"GrownWhileTheHolderOfItsHolderIsHidden",
     [](Motions& scene) {
         scene.outer.hide();
         scene.dot.setScale(1.01);
     },
     [](Motions& scene) { scene.outer.show(); }},
    {"ItsHolderMovedWhileHidden", [](Motions& scene) { scene.holder.hide(); },
     [](Motions& scene) {
         scene.holder.moveTo(2.5, 0);
         scene.holder.show();
     }},
    {"MovedWhileHiddenItself", [](Motions& scene) { scene.dot.hide(); },
     [](Motions& scene) {
         scene.dot.moveTo(0.3, 0);
         scene.dot.show();
     }},
    {"MovedThenItsHolderHiddenAndShown",
     [](Motions& scene) {
         scene.dot.moveTo(0.3, 0);
         scene.holder.hide();
     },
     [](Motions& scene) { scene.holder.show(); }},
    {"MovedWhileItsHolderIsHiddenThenHandedToAnother",
     [](Motions& scene) {
         scene.root.place<Shelf>(2, 2, "");
         scene.root.place<Shelf>(3, 3, "");
         scene.root.stopAt(2);
     },
     [](Motions& scene) {
         Shape& dot = shelvedDot(scene);
         dot.parent()->hide();
         dot.moveTo(0.3, 0);
         scene.root.stopAt(3);
         EXPECT_EQ(&shelvedDot(scene), &dot);
     }},
    {"RemovedAndAnotherAddedWhereItWas",
     [](Motions& scene) {
         scene.dot.moveTo(0.3, 0);
         scene.dot.remove();
     },
     [](Motions& scene) { scene.holder.add<Shape>("dot", dotLook).moveTo(1.7, 0); }},
    {"MovedTwiceInATick", [](Motions& scene) { scene.dot.moveTo(0.3, 0); },
     [](Motions& scene) {
         scene.dot.moveTo(0.6, 0);
         scene.dot.moveTo(0.9, 0.1);
     }},
    {"MovedAndMovedBackInATick",
     [](Motions& scene) {
         scene.dot.moveTo(0.3, 0);
         scene.dot.moveTo(0, 0);
     },
     [](Motions&) {}},
};

struct PlacingChanges : Motions, testing::WithParamInterface<Placing> {};

// A window paints whenever the stage asks. However a clip came to be placed, once ticks have gone by without
// change the window shows what a fresh paint of that state shows, every clip at rest, and each paint sees
// what another paint of the same state would.
TEST_P(PlacingChanges, AWindowEndsShowingEveryClipAtRest) {
    stage.tick();
    MotionNotes window;
    const auto paintIfAsked = [&] {
        if (stage.dirty()) {
            window.seen.clear();
            stage.paint(window);
            MotionNotes again;
            stage.paint(again);
            EXPECT_EQ(window.seen, again.seen);
        }
    };
    GetParam().first(*this);
    paintIfAsked();
    stage.tick();
    paintIfAsked();
    GetParam().then(*this);
    for (int tick = 0; tick < 10; ++tick) {
        paintIfAsked();
        stage.tick();
    }
    paintIfAsked();
    MotionNotes fresh;
    stage.paint(fresh);
    EXPECT_EQ(window.seen, fresh.seen);
    EXPECT_THAT(fresh.seen, testing::Each(Motion::still));
}

INSTANTIATE_TEST_SUITE_P(Ways, PlacingChanges, testing::ValuesIn(placings),
                         [](const testing::TestParamInfo<Placing>& placing) { return placing.param.change; });

}  // namespace
}  // namespace marovelle
