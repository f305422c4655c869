/*
 * Drives the stage with simulated fingers and checks which clip hears them. The fixture makes one
 * root, and box() adds rectangular shapes that append their name and event to a shared log, so
 * that a test can compare the exact order of events. Clips added later lie on top, and the root
 * takes whatever no shape does.
 */
#include <gmock/gmock.h>

#include "common/offscreen.h"
#include "stage/shape.h"

namespace marovelle {
namespace {

using testing::ElementsAre;

struct Pointer : testing::Test, Offscreen {
    Clip& root = stage.makeRoot();
    std::vector<std::string> log;

    Clip& box(const std::string& name, const Rect& rect) {
        Clip& clip = root.add<Shape>(name, ShapeLook{.box = rect});
        clip.on(Event::press, [this, name] { log.push_back(name + " press"); });
        clip.on(Event::release, [this, name] { log.push_back(name + " release"); });
        clip.on(Event::click, [this, name] { log.push_back(name + " click"); });
        return clip;
    }
};

TEST_F(Pointer, TheTopmostVisibleClipTakesIt) {
    Clip& under = box("under", {0, 0, 100, 100});
    Clip& over = box("over", {0, 0, 50, 50});
    EXPECT_EQ(&stage.clipAt({10, 10}), &over);
    over.letPointerThrough();
    EXPECT_EQ(&stage.clipAt({10, 10}), &under);
    under.hide();
    EXPECT_EQ(&stage.clipAt({10, 10}), &root);

    under.show();
    under.moveTo(300, 0);
    // With x scaled by -2 about 300, local x lands at 300 - 2x, so the box covers 100 to 300 and
    // 110 is its local 95. The hit box of width 10 then covers only 280 to 300.
    under.setScale(-2, 1);
    EXPECT_EQ(&stage.clipAt({110, 10}), &under);
    under.setHitBox(Rect{0, 0, 10, 100});
    EXPECT_EQ(&stage.clipAt({110, 10}), &root);
}

TEST_F(Pointer, ReleasesAreTestedAfreshAndFingersAreIndependent) {
    box("a", {0, 0, 100, 100});
    box("b", {200, 0, 100, 100});
    stage.press({10, 10}, 1);
    stage.press({210, 10}, 2);
    // Finger 1 pressed a but lifts over b, so b hears a release without a click. Finger 2 did both
    // on b and gets its click.
    stage.release({220, 10}, 1);
    stage.release({220, 10}, 2);
    EXPECT_THAT(log, ElementsAre("a press", "b press", "b release", "b release", "b click"));
}

TEST_F(Pointer, TheStageHearsEveryPressEndEvenInTheBackground) {
    box("a", {0, 0, 100, 100});
    // Registering twice under the same key must leave one listener, hence a single "stage" in the
    // log.
    for (int twice = 0; twice < 2; ++twice) {
        root.onStage(
            Event::release, [&] { log.emplace_back("stage"); }, "listener");
    }
    stage.press({10, 10});
    stage.setActive(false);
    stage.release({10, 10});
    EXPECT_THAT(log, ElementsAre("a press", "stage"));
    EXPECT_FALSE(stage.pointerDown());
}

TEST_F(Pointer, OverlapIsByUprightBoxesHiddenClipsIncluded) {
    Clip& turned = box("turned", {-50, -50, 100, 100});
    Clip& corner = box("corner", {60, 60, 5, 5});
    corner.hide();
    EXPECT_FALSE(turned.overlaps(corner));
    // Turned by 45 degrees, the upright box reaches 50√2, about 70.7, and so covers the corner at
    // 60, though the turned square itself does not touch it.
    turned.setRotation(45);
    EXPECT_TRUE(turned.overlaps(corner));
}

}  // namespace
}  // namespace marovelle
