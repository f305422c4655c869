/*
 * Checks the odds and items of the prize rules directly, then plays whole draws in a session to
 * see that payment and prizes survive a restart.
 */
#include <gmock/gmock.h>

#include "prize/draw_rules.h"
#include "replay/script.h"
#include "replay/session.h"

namespace marovelle {
namespace {

TEST(DrawRules, EveryRollGivesItsBandAndEveryItemCanBeWon) {
    for (int roll = 1; roll <= 100; ++roll) {
        // Each bound passed adds a star: a roll of 76 is above 28, 53 and 75 and gives 4.
        EXPECT_EQ(starsOfRoll(roll), 1 + (roll > 28) + (roll > 53) + (roll > 75) + (roll > 90) + (roll > 98));
    }
    Random random(1);
    std::set<int> items;
    for (int draw = 0; draw < 50000; ++draw) {
        const Prize prize = rollPrize(random);
        ASSERT_EQ(starsOfItem(prize.item), prize.stars);
        items.insert(prize.item);
    }
    EXPECT_EQ(items.size(), 140U);
    EXPECT_EQ(*items.rbegin(), 140);
}

TEST(PrizeMachine, ADrawIsPaidAndHeldEvenIfTheGameEndsInMidReveal) {
    for (const int count : {1, 10}) {
        Session session;
        play(session, "home \n set o1 53 \n set staminax 10 \n tap bottombar.vexlobt");
        play(session, count == 1 ? "tap vexloscreen.vexlobt" : "tap tenvexlobt");
        std::map<int, int> won;
        int stars = 0;
        for (int draw = 1; draw <= count; ++draw) {
            // Noted before the restart, which comes while the reveal is still running.
            const int item =
                session.field(count == 1 ? "rnditem" : "rnditem" + std::to_string(draw)).integer();
            ++won[item];
            stars += starsOfItem(item);
        }
        play(session, "tick 10 \n restart \n home");
        const GameRoot& root = session.root();
        // Each draw costs 5, so ten leave 3 of the 53. Every star won adds 1 to the stamina, and
        // items not won must keep `neverObtained`.
        EXPECT_EQ(root.o1, 53 - 5 * count);
        EXPECT_EQ(root.totalpulls, count);
        EXPECT_EQ(root.staminax, 10 + stars);
        for (int item = 1; item <= prizeCount; ++item) {
            EXPECT_EQ(root.c[item], won.contains(item) ? won[item] : neverObtained) << item;
        }
    }
}

}  // namespace
}  // namespace marovelle
