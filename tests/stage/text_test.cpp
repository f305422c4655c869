/*
 * Checks how text is wrapped, measured, limited and matched to fonts, mostly through one wrapping
 * field 70 wide. linesOf() sets a text and returns the lines that the field laid out.
 */
#include "stage/text.h"

#include <gmock/gmock.h>

#include "common/offscreen.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

struct Text : testing::Test, Offscreen {
    TextField& field =
        stage.makeRoot().add<TextField>("", Rect{0, 0, 70, 100}, TextStyle{.size = 20, .wrap = true});

    std::vector<std::string> linesOf(const std::string& text) {
        field.setText(text);
        std::vector<std::string> lines;
        for (const TextLine& line : field.lines()) {
            lines.push_back(line.text);
        }
        return lines;
    }
};

TEST_F(Text, WrapsBetweenChineseCharactersBetweenWordsAndInsideLongRuns) {
    using testing::ElementsAre;
    field.hide();
    EXPECT_THAT(linesOf("今天天气很好"), ElementsAre("今天天", "气很好"));
    // The space stays at the end of its line, and markup is kept as plain text.
    EXPECT_THAT(linesOf("sunny day\n<b>"), ElementsAre("sunny ", "day", "<b>"));
    EXPECT_GT(linesOf("wwwwwwwwwwwwwwwwwwwwwwww").size(), 4U);
    EXPECT_FALSE(field.fits());
}

TEST_F(Text, LengthsCountSixteenBitUnitsAndNeverSplitACharacter) {
    EXPECT_EQ(length16("a好😀"), 4U);
    // The cut-off sequence before x becomes one replacement character and spares the x; the
    // invalid pair C0 80 becomes one too.
    EXPECT_EQ(toUtf8(toUtf16("\xE5\xA5x\xC0\x80")), "\uFFFDx\uFFFD");
    field.makeEditable({.maxLength = 3});
    // The line break is dropped, leaving a and 好 as 2 units. The emoji needs 2 more, which would
    // make 4 of 3, so it is left out whole.
    field.type("a\n好😀");
    EXPECT_EQ(field.text(), "a好");
}

TEST_F(Text, KnowsWhichCharactersItCanDraw) {
    for (const Font font : {Font::quicksand, Font::mplus}) {
        EXPECT_TRUE(fonts.hasGlyphs("Razo 等级.12 ♪", font));
        EXPECT_FALSE(fonts.hasGlyphs("\U000F1234", font));
    }
}

}  // namespace
}  // namespace marovelle
