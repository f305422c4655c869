/*
 * Checks how a speech bubble picks its frame, fits its text, takes its colour and sits over a
 * figure. The size table calls bubblesizeframe directly; the other tests share a fixture whose
 * figure, bubble and ruler hang from one GameRoot, so what one drawbubble call leaves behind is
 * there for the next.
 */
#include "widgets/speech.h"

#include <gtest/gtest.h>

#include "common/offscreen.h"

namespace marovelle {
namespace {

std::string repeated(const std::string& text, int times) {
    return times == 0 ? "" : text + repeated(text, times - 1);
}

struct Bubbles : testing::Test, Offscreen {
    GameRoot& root = stage.makeRoot<GameRoot>();
    BubbleRuler& ruler = root.add<BubbleRuler>("chattest");
    Figure& figure = root.add<Figure>("char");
    SpeechBubble& bubble = Speech::of(figure).chatx;
    TextField& text = *bubble.find("chatx")->find<TextField>("chatx");
};

TEST(BubbleSize, FollowsLinesThenLength) {
    // The length decides only for a single line: 5 characters still give frame 1, 6 give frame 2
    // and 11 give frame 4. From two lines on the line count decides, and 5 and 9 lines both end at
    // frame 8.
    const struct {
        std::size_t lines, length;
        int first, second;
    } cases[] = {{1, 0, 1, 10},  {1, 5, 1, 10}, {1, 6, 2, 11},  {1, 7, 2, 11},  {1, 8, 3, 12}, {1, 10, 3, 12},
                 {1, 11, 4, 12}, {2, 3, 5, 13}, {4, 70, 7, 15}, {5, 70, 8, 16}, {9, 99, 8, 16}};
    for (const auto& [lines, length, first, second] : cases) {
        EXPECT_EQ(bubblesizeframe(lines, length, 1), first) << lines << " " << length;
        EXPECT_EQ(bubblesizeframe(lines, length, 0), second) << lines << " " << length;
    }
}

TEST_F(Bubbles, EveryLineFitsInBothFontsAndOnlyTheLargestBubbleShrinksIt) {
    for (const int font : {1, 2}) {
        root.o13 = font;
        // The ruler has to stand on the same font as o13, because the bubble is drawn from the
        // ruler's measure of the text.
        ruler.stopAt(font);
        for (const auto& [piece, most] : {std::pair{"好", 100}, {"W", 100}, {"Hello you ", 10}}) {
            for (int times = 1; times <= most; ++times) {
                bubble.drawbubble({.text = repeated(piece, times)}, ruler.chattest[1]);
                EXPECT_TRUE(text.fits()) << text.text();
                // A size below the style's own is allowed only once the ruler counts more than
                // five lines.
                EXPECT_TRUE(text.look().style.size == text.style().size ||
                            ruler.chattest[1].lines().size() > 5)
                    << text.text();
            }
        }
    }
}

TEST_F(Bubbles, AnUnknownTextColourKeepsTheLastOne) {
    // The order of the rows matters: 33 is the unknown number, and it must still show the 0xD7FDFF
    // that 1 set just before.
    for (const auto& [number, rgb] :
         {std::pair{0, 0x331E43U}, {29, 0x0E0E0EU}, {1, 0xD7FDFFU}, {33, 0xD7FDFFU}}) {
        bubble.drawbubble({.text = "Hi", .textColour = number}, ruler.chattest[1]);
        EXPECT_EQ(text.style().colour.rgb, rgb) << number;
    }
}

TEST_F(Bubbles, ReadForwardsOverAMirroredFigureOfAnyHeight) {
    figure.setScale(-0.73, 0.73);
    placeSpeech(figure, {.index = 2, .height = 10, .emote = 5, .mirrored = true});
    // A positive a means that x still runs left to right on the stage, so the negative scale of
    // the figure has been undone for the text.
    EXPECT_GT(text.stageMatrix().a, 0);
    EXPECT_GT(figure.emote().stageMatrix().a, 0);
    EXPECT_EQ(root.chatscaleextra[2], 1.27);
    EXPECT_EQ(figure.chatx().position(), figure.head().position() + (Point{0, -175}));

    placeSpeech(figure, {.height = 4, .emote = 11, .lowered = true});
    EXPECT_EQ(figure.chatx().position(), figure.head().position() + (Point{0, -128}));
    EXPECT_EQ(figure.emote().position(), figure.head().position() + (Point{72, -68}));
}

}  // namespace
}  // namespace marovelle
