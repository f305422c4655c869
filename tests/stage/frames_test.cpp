/*
 * Checks the order in which a stage runs scripts, loops and timers as its clips jump, play, appear
 * and go. Actions made by the fixture append their text to a shared log, so the log's order is the
 * order of the calls. Time passes only through explicit ticks.
 */
#include <gmock/gmock.h>

#include "common/offscreen.h"

namespace marovelle {
namespace {

using testing::ElementsAre;

struct Frames : testing::Test, Offscreen {
    Clip& root = stage.makeRoot();
    std::vector<std::string> log;

    Action note(const std::string& text) {
        return [this, text] { log.push_back(text); };
    }
    void tick(int count) {
        for (int i = 0; i < count; ++i) {
            stage.tick();
        }
    }
};

TEST_F(Frames, JumpsRunTheirScriptAtOnceAndNest) {
    root.label("far", 9);
    root.script(3, note("jumped over"));
    root.script(5, [&] {
        root.stopAt("far");
        log.emplace_back("rest of 5");
    });
    root.script(9, note("9"));
    // The script of 5 jumps on to 9, whose script runs before the rest of 5. Jumping to 9 again,
    // or to an unknown label, then runs nothing.
    root.stopAt(5);
    root.stopAt("far");
    root.stopAt("no such label");
    EXPECT_THAT(log, ElementsAre("9", "rest of 5"));
    EXPECT_EQ(root.frame(), 9);
}

TEST_F(Frames, PlayingFromARestingFrameDoesNotMeetItsStopAgain) {
    root.setLength(4);
    root.restOn(2);
    // Arriving from frame 1 meets the stop on 2. The second call starts on 2 itself and plays on:
    // 3, 4, and round to 1.
    root.playFrom(2);
    EXPECT_FALSE(root.playing());
    root.playFrom(2);
    tick(3);
    EXPECT_EQ(root.frame(), 1);
    tick(5);
    EXPECT_EQ(root.frame(), 2);
}

struct Page : Clip {
    using Clip::Clip;
    Clip& own = add("own");
    // Shared through a nameless clip in between, so sharing must work below the page's direct
    // children too.
    Clip& bar = add("").share<Clip>("bar");
};

TEST_F(Frames, SharedChildrenAreKeptAndOthersComeBackFresh) {
    const auto first = root.place<Page>(2, 2, "");
    const auto second = root.place<Page>(3, 3, "");
    Clip& overlay = root.add("overlay");
    root.stopAt(2);
    Clip* bar = &first->bar;
    bar->hide();
    bar->startLoop("loop", note("bar"));
    first->own.hide();
    first->own.startLoop("loop", note("own"));

    root.stopAt(3);
    tick(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(root.find("bar"), bar);
    EXPECT_FALSE(bar->visible());
    EXPECT_TRUE(second->own.visible());
    EXPECT_THAT(log, ElementsAre("bar"));
    EXPECT_LT(second->depth(), overlay.depth());

    // No page on frame 1 holds the bar, so it goes, and frame 2 later makes a new, visible one.
    root.stopAt(1);
    EXPECT_EQ(root.find("bar"), nullptr);
    root.stopAt(2);
    EXPECT_TRUE(first->bar.visible());
}

TEST_F(Frames, AHandlerOutlivesItsClipButLoopsTimersAndRepliesDoNot) {
    const auto page = root.place<Page>(2, 2, "");
    root.stopAt(2);
    Clip& own = page->own;
    auto reply = own.whileAlive(note("reply"));
    own.startTimer("timer", 100, note("timer"));
    own.startLoop("leave", [&] {
        root.stopAt(1);
        // The page has left the stage by now, yet its clip must remain readable until this handler
        // returns.
        log.push_back(own.name());
    });
    own.startLoop("later", note("later"));
    tick(10);
    reply();
    EXPECT_THAT(log, ElementsAre("own"));
}

TEST_F(Frames, ATickRunsLoopsOnceEachAndThenAdvancesWhatWasAlreadyPlaying) {
    Clip& early = root.add("");
    Clip& late = root.add("");
    early.setLength(9);
    late.setLength(9);
    early.script(2, note("script"));
    early.play();
    root.startLoop("loop", [&] {
        log.emplace_back("loop");
        late.playFrom(3);
        root.stopLoop("loop");
        root.startLoop("next", note("next"));
    });
    // The name is already taken, so this action is dropped and the first one stays.
    root.startLoop("loop", note("twice"));
    tick(1);
    // Set playing during this tick's loops, so it first advances in the next tick.
    EXPECT_EQ(late.frame(), 3);
    tick(1);
    EXPECT_EQ(late.frame(), 4);
    EXPECT_THAT(log, ElementsAre("loop", "script", "next"));
}

TEST_F(Frames, TimersKeepRealPaceAndNothingRunsInTheBackground) {
    root.startTimer("timer", 10, note("timer"));
    tick(25);
    // Several runs fall within one tick, and the time left over carries on to the next: four runs
    // a tick with the rest dropped would make only 100.
    EXPECT_EQ(log.size(), 104U);
    stage.setActive(false);
    tick(25);
    EXPECT_EQ(log.size(), 104U);
}

}  // namespace
}  // namespace marovelle
