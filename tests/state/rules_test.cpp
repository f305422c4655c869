/*
 * Runs the rules that derive or repair game state, updatelevel and fixcolor, on a fresh root, and
 * checks the number texts. The rules take the whole root, read some fields and write others, so
 * each test sets the inputs, calls the rule once per case and compares the outputs.
 */
#include "state/levels.h"
#include "state/repairs.h"
#include "state/state_test.h"
#include "state/texts.h"

namespace marovelle {
namespace {

using Rules = StateTest;

TEST_F(Rules, PointsGiveTheFriendLevelItsBandAndThePlayersLevel) {
    struct Case {
        double points;
        int level, start, size, playerLevel;
    };
    // The rows share one root, and their order matters: the last expects what the row before it
    // left. A band includes its start but not its end, so 99 is level 1 and 100 is level 2.
    const Case cases[] = {
        {0, 1, 0, 100, 1},
        {99, 1, 0, 100, 1},
        {100, 2, 100, 200, 1},
        {750, 4, 700, 800, 2},
        {101099, 10, 51100, 50000, 3},
        {4101099, 19, 3101100, 1000000, 7},
        {1e30, 20, 4101100, 99999999, 8},
        {-1, 20, 4101100, 99999999, 8},  // in no band, so as before
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.points);
        root.xp[150] = each.points;
        updatelevel(root);
        EXPECT_EQ(root.ulevel[150], each.level);
        EXPECT_EQ(root.xphigh[150], each.start);
        EXPECT_EQ(root.xpneed[150], each.size);
        EXPECT_EQ(root.levelnum, each.playerLevel);
    }
}

TEST_F(Rules, AQuizCountsEvenWithoutALevel) {
    root.xp[1] = "many";
    root.qc[1] = Flag::on;
    updatelevel(root);
    EXPECT_FALSE(root.ulevel[1].isSet());
    EXPECT_EQ(root.levelnum, 2);
}

TEST_F(Rules, SkinLikeClothesOnALightSkinAndUnknownHeadsAreRepaired) {
    root.head[1] = 7;
    root.head[20] = 8;
    root.skincolor[2] = "0xFFFBEE";
    // One colour in three places, of which only pantscoloralt[1] is replaced. The shirt in slot 2
    // keeps it beside the skin 0xFFFBEE.
    root.pantscoloralt[1] = root.sleevescolor[1] = root.shirtcolor[2] = "0xD9A687";
    fixcolor(root);
    EXPECT_EQ(root.head[1], 7);
    EXPECT_EQ(root.head[20], 1);
    EXPECT_EQ(root.pantscoloralt[1], "0xAFBED9");
    EXPECT_EQ(root.sleevescolor[1], "0xD9A687");
    EXPECT_EQ(root.shirtcolor[2], "0xD9A687");
}

TEST(Texts, CommasGroupThousands) {
    // Zero gives an empty text, fractions are cut off, and -1 wraps round to 2^32 - 1. countText
    // gives "0" for negative and unset values instead.
    const std::pair<Value, const char*> cases[] = {
        {0, ""}, {999.9, "999"}, {1000, "1,000"}, {999999998, "999,999,998"}, {-1, "4,294,967,295"}};
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(addComma(number), text);
    }
    EXPECT_EQ(countText(20005), "20,005");
    EXPECT_EQ(countText(-1), "0");
    EXPECT_EQ(countText({}), "0");
}

}  // namespace
}  // namespace marovelle
