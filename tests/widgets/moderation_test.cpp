/*
 * Checks the word mask, the strikes it leads to and the ban that follows, on one GameRoot: o14
 * holds the strikes and o15 the ban, which a stage tick runs down.
 */
#include "widgets/moderation.h"

#include <gtest/gtest.h>

#include "common/offscreen.h"
#include "state/game_root.h"

namespace marovelle {
namespace {

struct Moderation : testing::Test, Offscreen {
    GameRoot& root = stage.makeRoot<GameRoot>();
};

TEST_F(Moderation, MasksListedWordsAndStrikesOnThreeAsterisks) {
    const struct {
        std::string typed;
        std::string masked;
        int strikes;
    } cases[] = {
        {"你好 friend", "你好 friend", 0},
        {"EsSEX 好 sh1t", "Es*** 好 ****", 1},
        {"a ass b", "a*****b", 1},
        {"ass, class", "ass, class", 0},
        {"FŪ ©", "** *", 0},
        {"***", "***", 1},
    };
    for (const auto& each : cases) {
        // Strikes add up in o14, so each row starts from zero. A typed "***" strikes too, while
        // "** *" does not.
        root.o14 = 0;
        EXPECT_EQ(maskBadWords(root, each.typed), each.masked);
        strikeIfMasked(root, each.masked);
        EXPECT_EQ(root.o14, each.strikes) << each.typed;
    }
}

TEST_F(Moderation, BansGrowUpToALimitAndClearTheStrikesWhenTheyEnd) {
    root.o14 = 9;
    badwordadd(root);
    EXPECT_EQ(root.o15, 2000);
    badwordadd(root);
    EXPECT_EQ(root.o15, 4000);
    root.o16 = 40;
    badwordadd(root);
    EXPECT_EQ(root.o15, 50000);
    // From 2, one tick ends the ban.
    root.o15 = 2;
    stage.tick();
    EXPECT_EQ(root.o15, 0);
    EXPECT_EQ(root.o14, 0);
}

}  // namespace
}  // namespace marovelle
