/*
 * Carries a run from its reset to its results. `enter` resets the fields and starts the loop,
 * get-ready switches `startgame` to running, the game reports points and lost lives, and
 * `gameOver` stops the loop and plays the results. The score bar's buttons lead through `ask` to a
 * question whose wording and effect both depend on `endchoice`.
 */
#include "minigames/run_screen.h"

#include "minigames/get_ready.h"
#include "widgets/confirm_dialog.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

// The loop is started and stopped by this name, so both places must use the same one.
constexpr const char* loopName = "minigameloop";

// The game goes on behind it.
class EndConfirm : public ConfirmDialog {
public:
    EndConfirm(Place place, GameRoot& game)
        : ConfirmDialog(std::move(place), question(game), [&game] {
              if (game.endchoice == EndChoice::end) {
                  // Does not end the run itself: it makes `outOfLives` true, and the game has to
                  // act on that.
                  game.livesx = 0;
              } else {
                  game.stopAt("retrymini");
              }
          }) {}

private:
    static Question question(const GameRoot& game) {
        if (game.endchoice == EndChoice::end) {
            return {"End the game?", "flag", "You keep the gems that you have won so far."};
        }
        return {"Start again?", "retry", "The score and the gems of this try will be lost."};
    }
};

Clip& withScene(Clip& field, const char* scene) {
    field.add<Picture>("", scene).setCrop(RoundRect{stageRect});
    return field;
}

}  // namespace

// Members are built in the order of their declaration, which also orders the children: field,
// get-ready, question, score bar, results. That is why `ask` must raise the question once the
// results show.
RunScreen::RunScreen(Place place, const RunRules& rules)
    : ScreenClip(std::move(place)),
      field(withScene(add(""), rules.scene)),
      getReady(add<GetReady>("", [this] { root.startgame = Run::running; })),
      gameconfirmx(add<Panel<EndConfirm>>("gameconfirmx", std::ref(root))),
      gamebar(add<ScoreBar>("gamebar", [this](EndChoice choice) { ask(choice); })),
      rules_(rules) {}

// Once the game is over there is nothing left to end, but a retry still drops the run until the results pay,
// so that question comes above them.
void RunScreen::ask(EndChoice choice) {
    const bool over = minigameover.started();
    if (over && choice == EndChoice::end) {
        return;
    }
    // Set before the panel opens, since the dialog picks its wording from it while being built.
    root.endchoice = choice;
    // Closing first makes the panel build its dialog anew. If the other question were still open,
    // opening alone would leave the old wording.
    gameconfirmx.stopAt(closedFrame);
    gameconfirmx.stopAt(openFrame);
    if (over) {
        gameconfirmx.raise();
    }
}

void RunScreen::enter() {
    root.mapx = rules_.id;
    playScreenFade(root);
    root.scorex = 0;
    root.livesx = rules_.lives;
    // Needs the score and lives set above, as it works out the gems and shows all of them.
    updateggamebar(root);
    root.startgame = Run::waiting;
    root.endchoice = EndChoice::end;
    root.difficulty = 1;
    forceMusic(root, rules_.track);
    // Started before `setUp`, so that loops begun there, such as a runner's, step after the game's
    // own tick.
    startLoop(loopName, [this] { tick(); });
    // Comes last so that a game finds the defaults in place and can replace them, `difficulty` for
    // one.
    setUp();
}

void RunScreen::score(int points) {
    root.scorex += points;
    updateggamebar(root);
}

void RunScreen::loseLife() {
    --root.livesx;
    updateggamebar(root);
}

void RunScreen::playCatchSound() {
    root.playrndsfx = root.random.between(1, 2);
    playEffect(root, root.playrndsfx == 1 ? Sfx::catch1sfx : Sfx::catch2sfx, loud);
}

void RunScreen::gameOver() {
    root.startgame = Run::waiting;
    gameconfirmx.stopAt(closedFrame);
    // Skips frame 1, where the results rest unseen.
    minigameover.playFrom(2);
    stopTicking();
}

void RunScreen::stopTicking() {
    stopLoop(loopName);
    // The run can end while get-ready still plays; left going, it would set `startgame` back to
    // running.
    getReady.stop();
    getReady.hide();
}

void RunScreen::addHoldArea(std::string name, Value& held) {
    // `held` is captured by reference in both handlers, so it must live as long as they do.
    held = Flag::off;
    field.add<TapArea>(std::move(name), playArea).onPress([&held] { held = Flag::on; });
    // Listens on the stage and not on the area, so that letting go outside the area, over the
    // score bar for instance, also counts.
    onStage(Event::release, [&held] { held = Flag::off; });
}

void retryMinigame(GameRoot& root) {
    root.mapx = Screen::retryMinigame;
    goToMinigame(root);
}

void goToMinigame(GameRoot& root) {
    // Game 3 goes to the label "minigame3".
    root.stopAt("minigame" + root.minigame.text());
}

}  // namespace marovelle
