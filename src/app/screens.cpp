#include "app/screens.h"

#include "app/opening_screen.h"
#include "app/options_screen.h"
#include "app/title_screen.h"
#include "dressup/home_screen.h"
#include "prize/prize_machine.h"
#include "state/saving.h"

namespace marovelle {
namespace {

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

void loadGame(GameRoot& root) {
    root.mapx = Screen::loading;
    root.device.sound.stopMusic();
    root.musicplay = MusicRequest::restart;
    loaddata(root);
    root.stopAt("main");
}

}  // namespace

void placeScreens(GameRoot& root) {
    root.place<OpeningScreen>(1, 1, "");
    passage(root, 5, "loaddata", loadGame);
    screen<TitleScreen>(root, 6, "main");
    screen<HomeScreen>(root, 10, "home");
    screen<OptionsScreen>(root, 14, "optionspage");
    screen<PrizeMachine>(root, 26, "vexlosetup");
}

}  // namespace marovelle
