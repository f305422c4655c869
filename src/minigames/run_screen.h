#pragma once
// The frame that all eight games run in: get-ready, score bar, the question before ending or restarting,
// and the results. A game puts its own things in `field`, starts them in `setUp` and plays them in `tick`.

#include "minigames/results.h"
#include "minigames/score_bar.h"
#include "widgets/screen.h"

namespace marovelle {

// What `startgame` holds. Two of the games count on from `running` with phases of their own.
enum class Run { waiting = 1, running };

// What the score bar leaves free.
constexpr Rect playArea{0, scoreBarHeight, stageRect.width, stageRect.height - scoreBarHeight};

// The volume of most of the games' effects, which must carry over the music.
constexpr double loud = 2;

struct RunRules {
    Screen id;
    int lives;
    int track;
    const char* scene;  // the artwork behind `field`
};

class RunScreen : public ScreenClip {
protected:
    RunScreen(Place place, const RunRules& rules);

    void enter() override;
    virtual void setUp() = 0;

    // Runs on every tick from the set-up to the game over, during get-ready too.
    virtual void tick() = 0;

    bool running() const { return root.startgame == Run::running; }
    bool outOfLives() const { return root.livesx < 1; }
    void score(int points);
    void loseLife();
    void scoreOrLoseLife(int points) { points > 0 ? score(points) : loseLife(); }
    void playCatchSound();

    // Stops `tick`, closes an open question and starts the results.
    void gameOver();
    void stopTicking();

    // Adds a tap area over all of `field` that keeps a flag on from a press on it until any release.
    void addHoldArea(std::string name, Value& held);

    Clip& field;
    Clip& getReady;
    Clip& gameconfirmx;
    ScoreBar& gamebar;
    Results& minigameover = add<Results>("minigameover");

private:
    void ask(EndChoice choice);

    RunRules rules_;
};

// What "retrymini" does. A retry passes through that label so that the game's screen is left and made anew.
void retryMinigame(GameRoot& root);

// Goes to the screen of `minigame`, if that is one of the eight.
void goToMinigame(GameRoot& root);

}  // namespace marovelle
