#include "dressup/home_screen.h"

#include "figure/dressing.h"
#include "state/repairs.h"
#include "state/saving.h"
#include "widgets/moderation.h"

namespace marovelle {

HomeScreen::HomeScreen(Place place) : ScreenClip(std::move(place)) {
    holder_.moveTo(425, 410);
    holder_.add<Figure>("char");
    otherbts.add<Button>("skitmakerbtt", Rect{140, 58, 52, 50},
                         ButtonLook{.icon = "comic", .caption = "Skit", .stacked = true}, [this] {
                             if (!refusedByBan(root)) {
                                 root.stopAt("gotomaker");
                             }
                         });
    otherbts.add<Button>("giftsbt", Rect{140, 116, 52, 50},
                         ButtonLook{.icon = "gift", .caption = "Gift", .stacked = true},
                         [this] { overlays_.giftsgo.open(); });
    auto& giftshow = otherbts.add<NumberedPicture>("giftshow", "badge");
    giftshow.moveTo(190, 119);
    giftshow.letPointerThrough();
    otherbts.add<Button>(
        "freegembt", Rect{140, 174, 52, 50},
        ButtonLook{
            .icon = "gem", .caption = "Free", .colour = theme::mint, .click = Click::none, .stacked = true},
        [this] { FreeGems::of(root).watchVideo(); });
}

void HomeScreen::enter() {
    root.mapx = Screen::home;
    fixcolor(root);
    overlays_.arriveHome();
    root.oldpose[1] = 0;
    updatechar(root);
    root.datatext = 1;
    savex(root);
    savechar(root);
    followReturnRoute();
}

void HomeScreen::followReturnRoute() {
    if (root.backx == Route::stayHome) {
        root.musicplay = MusicRequest::keep;
    } else if (root.backx == Route::prizeMachine) {
        root.musicplay = MusicRequest::restart;
        root.backx = Route::stayHome;
        root.stopAt("vexlosetup");
    } else if (root.backx == Route::games) {
        root.musicplay = MusicRequest::keep;
        root.backx = Route::stayHome;
        root.stopAt("games");
    } else if (root.backx == Route::bonusGame) {
        root.minigame = root.bonusgame;
        root.musicplay = MusicRequest::keep;
        root.stopAt("gamespage");
    }
}

}  // namespace marovelle
