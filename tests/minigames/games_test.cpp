// The corners of single games that need a look at where things are.

#include <gtest/gtest.h>

#include "minigames/players.h"
#include "replay/script.h"

namespace marovelle {
namespace {

// Plays the games through the same script commands as a replay, and reaches into clips and root
// where a script cannot say enough. Each test has a Session of its own.
class Minigame : public testing::Test {
protected:
    // Returns only once startgame is 2, so tests may press and tick at once.
    void start(int game) {
        enterGame(session, game);
        play(session, "wait startgame 2");
    }
    Clip& clip(const std::string& path) { return clipNamed(session, path); }

    Session session;
    GameRoot& root = session.root();
};

TEST_F(Minigame, ARetryLeavesTheFigureStanding) {
    play(session, "home");
    for (const auto& [game, figure] : {std::pair{"2", "orrick"}, {"3", "dodger"}, {"6", "keeper"}}) {
        play(session,
             std::string("tap gamesbt \n tap minigamebt") + game + "\n tap startbt \n wait startgame 2");
        // The place is noted before the press, as the retry has to lead back to exactly this x.
        // The press at the right edge first proves that the figure can move.
        const double placed = clip(figure).x();
        play(session, "press 840 300 \n tick 1 \n release");
        EXPECT_GT(clip(figure).x(), placed) << figure;
        play(session, "tap gamebar.retrybt \n tap yesbt \n tick 70");
        EXPECT_EQ(clip(figure).x(), placed) << figure;
        // Without lives the game ends, which brings up the button that leads home for the next
        // round.
        play(session, "set livesx 0 \n tick 50 \n tap minigameover.homebt");
    }
}

TEST_F(Minigame, TheRunnerStopsShortOfItsTargetAndFacesIt) {
    start(2);
    play(session, "tick 1 \n press 100 300 \n release \n tick 20 \n expect charani 1");
    // Ten steps of 30 lead from 425 to 125. One more would reach 95, beyond the target at 100, so
    // the runner stops before it. The target is on the left, hence the scale of -1.
    EXPECT_EQ(clip("orrick").x(), 425 - 10 * 30);
    EXPECT_EQ(clip("orrick").scaleX(), -1);
}

TEST_F(Minigame, AReleaseAnywhereEndsAHold) {
    start(5);
    session.press({400, 300});
    EXPECT_EQ(root.flyertouching, Flag::on);
    // Let go at another place than the press, which must still end the hold.
    session.stage().release({400, 10});
    EXPECT_EQ(root.flyertouching, Flag::off);
}

TEST_F(Minigame, TheFlyerBouncesClearOfFloorAndCeiling) {
    start(5);
    // These are the heights at which the flyer is set down after a touch. If its hitbox still
    // overlapped there, the next tick could count as another touch.
    for (const double snapY : {506, 105}) {
        clip("flyer").setY(snapY);
        EXPECT_FALSE(clip("flyer.hitbox").overlaps(clip("floorx")));
        EXPECT_FALSE(clip("flyer.hitbox").overlaps(clip("ceiling")));
    }
    clip("flyer").setY(520);
    play(session, "set flyerspeed 16 \n tick 1 \n expect flyerspeed -16");
    // From 520 the flyer is put back to 506, and the reversed speed of -16 then takes it to 490
    // within the same tick.
    EXPECT_EQ(clip("flyer").y(), 490);
}

TEST_F(Minigame, ABallReboundsOnceFromWhateverItTouches) {
    start(6);
    // Five more ticks without a second point show that one touch is not counted again while the
    // ball moves away.
    play(session, "wait scorex 1 \n tick 5 \n expect scorex 1");
    clip("ballx1").moveTo(40, 50);
    // Two ticks, not one: if the ball turned again on the second, its speed would be back at -1.
    play(session, "set ballxspeed1 -1 \n tick 2 \n expect ballxspeed1 1 \n expect ballyspeed1 5");
    EXPECT_EQ(clip("ballx1").position(), (Point{57, 76}));
    clip("ballx1").setX(810);
    play(session, "tick 2 \n expect ballxspeed1 -1");
}

TEST_F(Minigame, TheFastestNotesCanStillBeHitPerfectly) {
    play(session, "home");
    for (const int game : {4, 7}) {
        // Starting with a score of 600 brings the top speeds, 46 and 17, without playing up to
        // them.
        play(session,
             "tap gamesbt \n tap minigamebt" + std::to_string(game) + "\n tap startbt \n set scorex 600");
        // Leaves only the sounds from here on, so that the count below matches the points gained.
        session.sound.effects.clear();
        for (int tick = 0; tick < 1500; ++tick) {
            playWell(session, game);
            session.tick();
        }
        EXPECT_EQ(root.speed, game == 4 ? 46 : 17);
        EXPECT_GT(root.scorex, 800);
        // Each perfect hit gives 3 points and one such sound, so any lesser hit would upset the
        // sum. Passing 800 takes at least 67 of them.
        EXPECT_EQ(root.scorex, 600 + 3 * std::ranges::count(session.sound.effects, "giftbestsfxx"));
        play(session, "set livesx 0 \n tick 50 \n tap minigameover.homebt");
    }
}

TEST_F(Minigame, EachFingerIsJudgedAgainstTheLowestNoteOfItsLane) {
    start(7);
    play(session,
         "set timerleft 99 \n set timerright 99 \n set notegoa1 2 \n set notegoa5 2 \n set notegof1 2");
    // Two notes are under way in lane a, and notea5 is set low at 390, so the finger there must
    // take it and leave notea1 running.
    clip("notea5").setY(390);
    clip("notef1").setY(360);
    // The last argument tells the fingers apart. Both are down before the tick, and the score of 4
    // covers both hits with no life lost.
    session.stage().press(clip("notebt1").stageBounds().centre(), 1);
    session.stage().press(clip("notebt6").stageBounds().centre(), 2);
    play(session, "tick 1 \n expect scorex 4 \n expect notegoa5 1 \n expect notegoa1 2 \n expect livesx 10");
}

TEST_F(Minigame, ACaughtRabbitSpeaksInItsOwnVoice) {
    start(8);
    play(session, "set bunnypopup 5 \n set bunnytimer1 1 \n tap bunnybt1");
    // The voice must be the last sound played, and its number is that of bunnypopup. The x after
    // the 5 keeps a longer number from matching.
    EXPECT_TRUE(session.sound.effects.back().starts_with("popupvoice5x"));
}

}  // namespace
}  // namespace marovelle
