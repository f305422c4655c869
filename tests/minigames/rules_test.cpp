/*
 * Checks the scoring and difficulty rules as plain functions, with no session or stage: the prize
 * tiers and the pace functions work on a bare MinigameFields, and the sums on a Random with a
 * fixed seed. Each test walks a table or many draws, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "minigames/pace.h"
#include "minigames/prize_tiers.h"
#include "minigames/sums.h"
#include "stage/random.h"
#include "state/fields/minigame_fields.h"

namespace marovelle {
namespace {

TEST(PrizeTiers, AScoreEarnsTheHighestTierThatItHasReached) {
    struct Case {
        int game, bonusgame, score, gems;
    };
    // Some rows sit on both sides of a tier, such as 9 and 10 in game 1. Where game and bonusgame
    // are equal the pay is raised: 500 in game 5 earns 200.
    for (const Case& each : {Case{1, 2, 9, 0},
                             {1, 2, 10, 2},
                             {6, 2, 250, 100},
                             {3, 2, 74, 5},
                             {3, 3, 20, 4},
                             {5, 2, 499, 50},
                             {5, 5, 500, 200},
                             {8, 2, 1500, 100}}) {
        MinigameFields fields;
        fields.minigame = each.game;
        fields.bonusgame = each.bonusgame;
        fields.scorex = each.score;
        choosePrizeTiers(fields);
        EXPECT_EQ(gemsEarned(fields), each.gems) << "game " << each.game << ", score " << each.score;
    }
}

TEST(Pace, FollowsARisingScore) {
    struct Case {
        void (*pace)(MinigameFields&);
        const char* field;
        std::vector<std::pair<int, int>> valueAtScore;
    };
    const std::vector<Case> cases{
        {paceCatchGame, "speed", {{0, 30}, {30, 30}, {31, 34}, {61, 38}, {91, 42}, {300, 42}}},
        {paceCatchGame, "nuggetdroptimercd", {{10, 16}, {11, 15}, {101, 6}, {300, 6}}},
        {paceDuckDodge, "duckspeed", {{20, 8}, {21, 9}, {200, 17}, {300, 18}}},
        {paceNoteTiming,
         "speed",
         {{10, 13}, {11, 20}, {200, 38}, {201, 40}, {301, 42}, {500, 44}, {900, 46}}},
        {paceFlyerGame, "speed", {{10, 10}, {30, 11}, {31, 12}, {80, 14}, {100, 15}, {101, 16}}},
        {paceFlyerGame, "difficulty", {{10, 1}, {91, 10}, {300, 10}}},
        {paceBallKeeper, "keeperspeed", {{50, 25}, {51, 27}, {150, 29}, {151, 31}}},
        {paceLaneRhythm, "speed", {{30, 10}, {31, 11}, {181, 16}, {200, 16}, {201, 17}}},
        {pacePopupWhack, "difficulty", {{10, 1}, {11, 2}, {200, 20}, {900, 21}}},
    };
    for (const Case& each : cases) {
        MinigameFields fields;
        fields.scorex = -1;
        for (const auto& [score, value] : each.valueAtScore) {
            // The score climbs by one with a pace call at each step, from 0 because it starts at
            // -1. The fields carry over from pair to pair, so the scores in a row of the table
            // must rise.
            while (fields.scorex < score) {
                ++fields.scorex;
                each.pace(fields);
            }
            EXPECT_EQ(*fields.findField(each.field), value) << each.field << " at " << score;
        }
    }
}

TEST(Sums, GrowHarderEveryFiveQuestions) {
    EXPECT_EQ(quizLevel(5), 1);
    EXPECT_EQ(quizLevel(6), 2);
    EXPECT_EQ(quizTimeLimit(quizLevel(500)), 75);

    Random random(1);
    const auto answersAt = [&](int level) {
        std::set<int> answers;
        // Enough draws for both ends of a level's range to turn up; the set is sorted, so its
        // first and last are the least and the greatest answer.
        for (int draw = 0; draw < 30'000; ++draw) {
            answers.insert(drawSum(random, level).answer());
        }
        return std::pair{*answers.begin(), *answers.rbegin()};
    };
    const std::vector<std::pair<int, int>> ranges{{2, 20},  {2, 100}, {1, 39}, {6, 64},
                                                  {1, 100}, {1, 144}, {1, 144}};
    for (int level = 1; level <= firstMixedLevel; ++level) {
        EXPECT_EQ(answersAt(level), ranges[level - 1]) << "level " << level;
    }
}

TEST(Sums, OfferFourRisingChoicesRoundTheAnswer) {
    Random random(1);
    for (int draw = 0; draw < 200; ++draw) {
        const int place = draw % choiceCount + 1;
        const auto choices = drawChoices(random, 1, place);
        EXPECT_EQ(choices[place - 1], 1);
        // Looks for a neighbour that is not greater than the one before; finding none means that
        // the choices rise strictly, with no duplicates. As the answer is 1, a place of 4 puts the
        // first choice at -2 or lower.
        EXPECT_EQ(std::ranges::adjacent_find(choices, std::greater_equal()), choices.end());
        EXPECT_LE(choices.back() - choices.front(), 6);
    }
}

}  // namespace
}  // namespace marovelle
