#include <gmock/gmock.h>

#include <sstream>

#include "replay/audit.h"
#include "replay/finder.h"
#include "replay/script.h"
#include "stage/shape.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

Clip& addButton(
    Clip& parent, const std::string& name, const Rect& box, const Action& onPress = [] {}) {
    Clip& button = parent.add(name);
    button.setHitBox(box);
    button.onPress(onPress);
    return button;
}

struct ReplayTest : testing::Test {
    // What the script printed, or how it failed.
    std::string outcome(const std::string& script) {
        std::ostringstream out;
        try {
            play(session, script, "test", out);
            return out.str();
        } catch (const StepFailure& failure) {
            return failure.what();
        }
    }

    Session session;
    Clip& top = session.root().add("top");
};

TEST_F(ReplayTest, StepsSayWhatTheyExpectedAndWhatTheyFound) {
    addButton(top, "under", {0, 0, 50, 50});
    addButton(top, "over", {0, 0, 60, 60});
    addButton(top, "away", {900, 0, 50, 50});
    addButton(top, "unseen", {100, 0, 50, 50}).hide();
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"(set namex1 "a \"#\\" # note)"
         "\nprint namex1",
         R"(namex1 "a \"#\\")"
         "\n"},
        {"set o1 2.5\nexpect o1 >= 2\nexpect o1 <= 2.5\nexpect o1 != 2\nexpect-hidden top.nothing", ""},
        {"\n# note\nexpect o1 3\nprint o1", "test:3: expected o1 3, found 2.5"},
        {"expect o1 \"2.5\"", "test:1: expected o1 \"2.5\", found 2.5"},
        {"expect o1 >= 3", "test:1: expected o1 >= 3, found 2.5"},
        {"expect o1 2.5 3", "test:1: expected the end of the line, found 3"},
        {"expect-stored o1 2.5", "test:1: expected stored o1 2.5, found unset"},
        {"set nosuch 1", "test:1: expected a field nosuch, found none"},
        {"set namex1 \"open", "test:1: expected a closing quote, found the end of the line"},
        {"tick -1", "test:1: expected a whole number of 0 or more, found -1"},
        {"dance", "test:1: expected a step, found dance"},
        {"call dance", "test:1: expected an operation dance, found none"},
        {"tap under", "test:1: expected to tap top.under, found it covered: a finger hits top.over"},
        {"tap away", "test:1: expected to tap top.away, found it off stage"},
        {"tap unseen", "test:1: expected to tap top.unseen, found it hidden"},
        {"expect-hidden over", "test:1: expected top.over hidden, found it shown"},
        {"wait mapx 77", "test:1: expected within 2000 frames mapx 77, found 3"},
    };
    for (const auto& [script, expected] : cases) {
        EXPECT_EQ(outcome(script), expected) << script;
    }
}

TEST_F(ReplayTest, APathTakesTheShallowestMatchAndThenAShownOne) {
    Clip& shallow = top.add("").add("").add("knob");
    Clip& shown = top.add("left").add("knob");
    Clip& right = top.add("right");
    Clip& hidden = right.add("knob");
    right.hide();
    EXPECT_EQ(findClip(session.root(), "top.knob"), &shallow);
    EXPECT_EQ(findClip(session.root(), "right.knob"), &hidden);
    shallow.remove();
    EXPECT_EQ(findClip(session.root(), "top.knob"), &shown);
}

TEST_F(ReplayTest, ATapFindsThePartOfAClipThatAFingerCanReach) {
    int presses = 0;
    Clip& button = addButton(top, "button", {0, 0, 100, 100}, [&] { ++presses; });
    button.add<TextField>("label", Rect{0, 0, 100, 20}, TextStyle{}, "Hello");
    addButton(top, "cover", {0, 0, 90, 100});
    EXPECT_EQ(outcome("tap button\ntap button.label\npress button\nrelease\nexpect-text button \"Hello\""),
              "");
    EXPECT_EQ(presses, 2);
}

TEST(Audit, NamesWhatIsHardToPressOrToRead) {
    Offscreen offscreen;
    Clip& root = offscreen.stage.makeRoot();
    addButton(root, "covered", {0, 0, 10, 10});
    addButton(root, "overhanging", {-5, -5, 50, 50});
    addButton(root, "hidden", {100, 0, 10, 10}).hide();
    addButton(root, "small", {200, 0, 100, 23});
    addButton(root, "away", {840, 0, 50, 50});
    root.add<TextField>("fine", Rect{0, 0, 200, 30}, TextStyle{}, "Hello 小兔");
    root.add<TextField>("tight", Rect{0, 0, 20, 30}, TextStyle{}, "Hello");
    root.add<TextField>("strange", Rect{0, 0, 200, 30}, TextStyle{}, "\U0010FF00");
    EXPECT_THAT(audit(offscreen.stage),
                ElementsAre(HasSubstr("small is only 100 x 23"), HasSubstr("away is off stage"),
                            HasSubstr("tight is clipped"), HasSubstr("strange lacks a glyph")));
}

TEST(Monkey, TheSameSeedPlaysTheSameGame) {
    const auto run = [](std::uint64_t seed) {
        Session session({.seed = seed});
        std::ostringstream out;
        play(session, "home\nmonkey 300\nprint o7\ntree", "test", out);
        return out.str();
    };
    const std::string first = run(5);
    EXPECT_TRUE(run(5) == first);
    EXPECT_FALSE(run(6) == first);
}

}  // namespace
}  // namespace marovelle
