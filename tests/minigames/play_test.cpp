// Every game played through: it can be won, it can be lost, and it pays what it says.

#include <gmock/gmock.h>

#include "minigames/players.h"
#include "replay/audit.h"
#include "replay/script.h"

namespace marovelle {
namespace {

using testing::IsEmpty;

// An upper bound on the ticks of each loop below, so that a game which does not end fails its test
// and does not hang it.
constexpr int patience = 6000;

// The members are initialised before the constructor's body runs, so session and game are ready
// for enterGame. root refers into session and has to stay declared after it.
class EachGame : public testing::TestWithParam<int> {
protected:
    EachGame() { enterGame(session, game); }

    // The ASSERT ends this helper alone: when it fails, the calling test is marked as failed but
    // still runs on.
    void runToResults() {
        for (int tick = 0; tick < patience && clipNamed(session, "minigameover").frame() < 44; ++tick) {
            session.tick();
        }
        ASSERT_EQ(clipNamed(session, "minigameover").frame(), 44);
    }

    const int game = GetParam();
    Session session;
    GameRoot& root = session.root();
};

TEST_P(EachGame, AGoodPlayerReachesTheThirdTierAndIsPaidOnce) {
    const int gemsBefore = root.o1.integer();
    const bool bonus = root.bonusgame == game;
    for (int tick = 1; tick < patience && root.livesx >= 1 && root.scorex < root.scoreneed[3]; ++tick) {
        playWell(session, game);
        session.tick();
        if (tick % 100 == 30) {
            ASSERT_THAT(audit(session.stage()), IsEmpty());
        }
    }
    ASSERT_GE(root.scorex, root.scoreneed[3]);

    // fly and keepBalls can leave the press held when the loop stops, so it is let go before the
    // buttons are tapped.
    play(session, "release \n tap endbt \n tap yesbt");
    runToResults();
    // The results run on for 100 more ticks, so a second payment would show in the stored gems,
    // which must be 10 more than before, or 20 in the bonus game.
    session.tick(100);
    EXPECT_EQ(session.stored("o1"), gemsBefore + (bonus ? 20 : 10));
    EXPECT_EQ(session.stored("highscore" + std::to_string(game)), root.scorex);
    EXPECT_THAT(audit(session.stage()), IsEmpty());
}

TEST_P(EachGame, AnIdlePlayerLosesAndCanTryAgain) {
    const int lives = root.livesx.integer();
    runToResults();
    EXPECT_LT(root.livesx, 1);
    EXPECT_LT(root.scorex, root.scoreneed[5]);

    play(session, "tap minigameover.retrybt \n expect scorex 0 \n expect startgame 1 \n tick 51");
    play(session, "expect startgame 1 \n tick 1 \n expect startgame 2");
    EXPECT_EQ(root.livesx, lives);
}

TEST_P(EachGame, AGameThatEndsWithTheQuestionUpClosesIt) {
    const Clip& confirm = clipNamed(session, "gameconfirmx");
    const Clip& results = clipNamed(session, "minigameover");
    play(session, "tick 60 \n tap endbt");
    root.livesx = 0;  // as if the last life went just then
    for (int tick = 0; tick < patience && results.frame() < 2; ++tick) {
        session.tick();
    }
    EXPECT_EQ(confirm.frame(), 1);

    // Nothing is left to end, but a retry may still drop the run, and asks above the banner.
    play(session, "tap endbt");
    EXPECT_EQ(confirm.frame(), 1);
    play(session, "tap gamebar.retrybt");
    EXPECT_EQ(confirm.frame(), 2);
    EXPECT_GT(confirm.depth(), results.depth());
    play(session, "tap nobt");
    runToResults();
    play(session, "expect-shown resultsx \n expect-hidden yesbt");
}

// Range leaves out its end, so the games are 1 to 8, one for each entry of playWell's array.
INSTANTIATE_TEST_SUITE_P(Minigames, EachGame, testing::Range(1, 9));

}  // namespace
}  // namespace marovelle
