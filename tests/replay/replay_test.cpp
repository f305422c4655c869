/*
 * Runs short scripts against a game session and checks what they print, how they fail, which clip
 * a path reaches and what a shot shows. The fixture's tests lay out clips by hand under the
 * session's root, then hand script text to outcome(), which turns output or failure into one
 * string to compare. An empty string therefore means that the steps passed and printed nothing.
 * Within a test the session lives on from script to script, so fields set and clips moved earlier
 * are still so later. The audit works on a stage of its own, and the seed test on a new session
 * for each run.
 */
#include <gmock/gmock.h>

#include <QTemporaryDir>
#include <set>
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
        // On a failure, whatever was printed before it is dropped and only the message comes back.
        // The name "test" passed to play() is what the messages begin with.
        std::ostringstream out;
        try {
            play(session, script, "test", out);
            return out.str();
        } catch (const StepFailure& failure) {
            return failure.what();
        }
    }

    // Must stay declared before `top`, whose initializer already uses the session: members are
    // built in the order of their declaration.
    Session session;
    Clip& top = session.root().add("top");
};

TEST_F(ReplayTest, StepsSayWhatTheyExpectedAndWhatTheyFound) {
    addButton(top, "under", {0, 0, 50, 50});
    // Added later, this one lies over the whole of "under", so no point of that is left to tap.
    addButton(top, "over", {0, 0, 60, 60});
    addButton(top, "away", {900, 0, 50, 50});
    addButton(top, "unseen", {100, 0, 50, 50}).hide();
    // The order matters, as all cases share one session: the second sets o1 to 2.5, which later
    // ones find. Blank lines and notes count in the line numbers, hence test:3 for a step after
    // one of each. A # inside quotes is text, a quoted "2.5" does not equal the number 2.5, and a
    // clip that does not exist passes as hidden.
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
        {"shot a.png 640", "test:1: expected a whole number of 0 or more, found the end of the line"},
        {"shot a.png 0 480", "test:1: expected a width and a height of 1 to 8192 pixels, found 0 x 480"},
        {"shot a.png 640 9000",
         "test:1: expected a width and a height of 1 to 8192 pixels, found 640 x 9000"},
    };
    for (const auto& [script, expected] : cases) {
        EXPECT_EQ(outcome(script), expected) << script;
    }
}

TEST_F(ReplayTest, APathTakesTheShallowestMatchAndThenAShownOne) {
    // Nameless clips add nothing to the depth: this knob is three clips below top but counts as
    // one name down, while those in left and right count as two.
    Clip& shallow = top.add("").add("").add("knob");
    Clip& shown = top.add("left").add("knob");
    Clip& right = top.add("right");
    Clip& hidden = right.add("knob");
    right.hide();
    EXPECT_EQ(findClip(session.root(), "top.knob"), &shallow);
    // Being hidden does not rule a clip out when it is the only match.
    EXPECT_EQ(findClip(session.root(), "right.knob"), &hidden);
    shallow.remove();
    EXPECT_EQ(findClip(session.root(), "top.knob"), &shown);
}

TEST_F(ReplayTest, ATapFindsThePartOfAClipThatAFingerCanReach) {
    int presses = 0;
    Clip& button = addButton(top, "button", {0, 0, 100, 100}, [&] { ++presses; });
    button.add<TextField>("label", Rect{0, 0, 100, 20}, TextStyle{}, "Hello");
    // Covers the button's middle and leaves free only the strip from 90 to 100, so a tap aimed at
    // the middle would fail, for the label too.
    addButton(top, "cover", {0, 0, 90, 100});
    EXPECT_EQ(outcome("tap button\ntap button.label\npress button\nrelease\nexpect-text button \"Hello\""),
              "");
    EXPECT_EQ(presses, 2);
}

// A shot at a size is what a window of that size shows: the stage stretched over all of it, over the colour
// that a window shows where the stage leaves it bare, at the graphics setting in force. Without a size it is
// as it always was, 1700 x 1000 over black.
TEST_F(ReplayTest, AShotAtASizeIsWhatAWindowOfThatSizeShows) {
    for (const auto& child : session.root().children()) {
        child->hide();
    }
    Clip& drawing = session.root().add("drawing");
    // A quarter of the stage, which is 850 x 500: its right and lower edges fall at half the
    // picture whatever the size.
    Clip& box = drawing.add<Shape>("box", ShapeLook{.box = {0, 0, 425, 250}, .fill = 0xFF0000});
    Clip& turned = drawing.add<Shape>("turned", ShapeLook{.box = {-60, -60, 120, 120}, .fill = 0x0000FF});
    turned.moveTo(640, 375);
    turned.setRotation(30);
    const QTemporaryDir folder;
    const auto shot = [&](const std::string& size) {
        const std::string file = folder.filePath("shot.png").toStdString();
        EXPECT_EQ(outcome("shot " + file + " " + size), "") << size;
        // Without an alpha channel every pixel reads as opaque, so it can be compared with 0xFF
        // colours.
        return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
    };
    // How many colours lie on the turned box, its edges among them.
    const auto coloursOfTheTurnedBox = [](const QImage& image) {
        std::set<QRgb> colours;
        // This window lies around the turned box's middle, at three quarters of the stage each
        // way, and is wide enough to take in bare stage beside it. The red box stays out of it,
        // even after its move.
        for (int y = image.height() * 5 / 8; y < image.height() * 7 / 8; ++y) {
            for (int x = image.width() * 5 / 8; x < image.width() * 7 / 8; ++x) {
                colours.insert(image.pixel(x, y));
            }
        }
        return colours.size();
    };
    const QRgb red = 0xFFFF0000;
    const QRgb bare = Renderer::uncovered;
    // None of these has the stage's proportions, so each way must be stretched by its own factor.
    for (const QSize size : {QSize(1280, 720), QSize(1080, 1920), QSize(3000, 64)}) {
        const QImage image = shot(std::to_string(size.width()) + " " + std::to_string(size.height()));
        ASSERT_EQ(image.size(), size);
        const auto at = [&](double x, double y) {
            return image.pixel(QPointF(x * size.width(), y * size.height()).toPoint());
        };
        EXPECT_EQ(at(0.02, 0.03), red) << size.width();
        EXPECT_EQ(at(0.48, 0.47), red) << size.width();
        EXPECT_EQ(at(0.52, 0.1), bare) << size.width();
        EXPECT_EQ(at(0.1, 0.9), bare) << size.width();
    }
    const QImage plain = shot("");
    ASSERT_EQ(plain.size(), QSize(1700, 1000));
    EXPECT_EQ(plain.pixel(100, 900), 0xFF000000);
    EXPECT_EQ(plain.pixel(100, 100), red);

    // Painted anew over the last, though another picture has been painted since, which leaves the stage
    // unchanged in its own eyes.
    shot("1280 720");
    box.moveTo(425, 0);
    shot("");
    const QImage moved = shot("1280 720");
    // The box now spans the right half, from pixel 640 of 1280, so 1000 is inside it and 100 is
    // bare.
    EXPECT_EQ(moved.pixel(1000, 100), red);
    EXPECT_EQ(moved.pixel(100, 100), bare);

    // Smoothed edges add blends to the two colours of fill and bare stage; at low quality just
    // those two remain.
    EXPECT_GT(coloursOfTheTurnedBox(shot("1280 720")), 2U);
    session.stage().setQuality(Quality::low);
    EXPECT_EQ(coloursOfTheTurnedBox(shot("1280 720")), 2U);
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
    // A private use code point, to which Unicode assigns no character.
    root.add<TextField>("strange", Rect{0, 0, 200, 30}, TextStyle{}, "\U0010FF00");
    // ElementsAre wants exactly these four, in this order, so the covered, overhanging and hidden
    // buttons and the text mixing Latin and Chinese must go unreported.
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
    // Compared inside EXPECT_TRUE, so that a mismatch does not print both outputs in full, as
    // EXPECT_EQ would.
    EXPECT_TRUE(run(5) == first);
    EXPECT_FALSE(run(6) == first);
}

}  // namespace
}  // namespace marovelle
