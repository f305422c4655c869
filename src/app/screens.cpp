/*
 * Lays the game out as frames of the root, each holding one screen or one piece of work. The rest
 * of the code moves about by label, with root.stopAt(), so the labels are what must stay the same.
 */
#include "app/screens.h"

#include "app/opening_screen.h"
#include "app/options_screen.h"
#include "app/title_screen.h"
#include "dressup/home_screen.h"
#include "minigames/games/arithmetic_quiz.h"
#include "minigames/games/ball_keeper.h"
#include "minigames/games/catch_game.h"
#include "minigames/games/duck_dodge.h"
#include "minigames/games/flyer_game.h"
#include "minigames/games/lane_rhythm.h"
#include "minigames/games/note_timing.h"
#include "minigames/games/popup_whack.h"
#include "minigames/games_screen.h"
#include "minigames/intro_screen.h"
#include "prize/prize_machine.h"
#include "razo/town_screen.h"
#include "skit/maker_screen.h"
#include "skit/player_screen.h"
#include "state/saving.h"
#include "studio/studio_screen.h"

namespace marovelle {
namespace {

// First and last frame are the same, so the screen takes up just that one, and neighbours never
// show together.
template <class T>
void screen(GameRoot& root, int frame, std::string label) {
    root.label(std::move(label), frame);
    root.place<T>(frame, frame, "");
}

// A frame that shows nothing, does its work and jumps on.
void passage(GameRoot& root, int frame, std::string label, void (*work)(GameRoot&)) {
    root.label(std::move(label), frame);
    root.script(frame, [&root, work] { work(root); });
}

// Reached from the opening and after a reset. The music is stopped and a restart requested before
// loading, and the jump to the title comes last, once the state is in place.
void loadGame(GameRoot& root) {
    root.mapx = Screen::loading;
    root.device.sound.stopMusic();
    root.musicplay = MusicRequest::restart;
    loaddata(root);
    root.stopAt("main");
}

}  // namespace

void placeScreens(GameRoot& root) {
    // Has no label, since the root begins here and nothing in these screens jumps back to it.
    root.place<OpeningScreen>(1, 1, "");
    passage(root, 5, "loaddata", loadGame);
    screen<TitleScreen>(root, 6, "main");
    screen<HomeScreen>(root, 10, "home");
    screen<OptionsScreen>(root, 14, "optionspage");
    screen<GamesScreen>(root, 18, "games");
    screen<IntroScreen>(root, 22, "gamespage");
    screen<PrizeMachine>(root, 26, "vexlosetup");
    screen<StudioScreen>(root, 35, "studio");
    passage(root, 39, "gotomaker", gotomaker);
    screen<MakerScreen>(root, 40, "maker");
    screen<PlayerScreen>(root, 44, "playmaker");
    passage(root, 48, "retrymini", retryMinigame);
    // The minigames follow on from frame 48, so that number n is at 48 + n: "minigame3" is at 51.
    screen<ArithmeticQuiz>(root, 49, "minigame1");
    screen<CatchGame>(root, 50, "minigame2");
    screen<DuckDodge>(root, 51, "minigame3");
    screen<NoteTiming>(root, 52, "minigame4");
    screen<FlyerGame>(root, 53, "minigame5");
    screen<BallKeeper>(root, 54, "minigame6");
    screen<LaneRhythm>(root, 55, "minigame7");
    screen<PopupWhack>(root, 56, "minigame8");
    screen<TownScreen>(root, 57, "razo");
}

}  // namespace marovelle
