/*
 * Builds a tile for each game, and on a tap stores the game's number in `root.minigame` and sends
 * `root` to the "gamespage" label. Best scores and the bonus game are read from `root` while the
 * tiles are built, and nothing here refreshes them afterwards.
 */
#include "minigames/games_screen.h"

#include "minigames/blurbs.h"
#include "minigames/posters.h"
#include "shell/menu_bars.h"
#include "state/texts.h"
#include "widgets/button.h"
#include "widgets/layout.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

// Four columns by two rows, which is room for eight tiles.
constexpr Grid tiles{betweenBars.inset(16, 15).moved(0, -1), 4, 2, 14};
constexpr double posterHeight = 108;

}  // namespace

GamesScreen::GamesScreen(Place place) : ScreenClip(std::move(place)) {
    add<Picture>("", "minigame/fairground");
    Clip& allgames = add("allgames");
    for (int game = 1; game <= minigameCount; ++game) {
        addTile(allgames, game);
    }
    add<MenuBars>("", Tab::gamesList);
}

void GamesScreen::addTile(Clip& allgames, int game) {
    const std::string number = std::to_string(game);
    const Rect box = tiles.cell(game);
    const ButtonLook look{.colour = game == root.bonusgame ? theme::sun : theme::cream, .radius = 16};
    // The lambda takes `game` by value because it runs long after the loop's variable is gone.
    auto& tile = allgames.add<Button>("minigamebt" + number, box, look, [this, game] {
        root.minigame = game;
        root.stopAt("gamespage");
    });
    const Rect inside = tile.faceBox().inset(6);
    tile.face().add<Poster>("", Rect{inside.x, inside.y, inside.width, posterHeight}).stopAt(game);
    tile.face().add<TextField>("", Rect{inside.x, inside.y + posterHeight + 2, inside.width, 26},
                               theme::label(19), blurbOf(stage(), game).title);

    const Rect best = Rect::around({0, inside.bottom() - 12}, {130, 24});
    tile.face().add<Shape>("", theme::well(best));
    tile.face().add<Picture>("", "icon/trophy", Point{best.x + 16, best.centre().y}, 0.7);
    // The score belongs to `allgames`, not to the tile's face, so its box is moved from the tile's
    // coordinates by the tile's position. The extra 10 leaves room for the trophy at the left.
    allgames.add<TextField>("scorex" + number, best.inset(16, 0).moved(tile.x() + 10, tile.y()),
                            theme::label(16), countText(root.highscore[game]));
    allgames.add<BonusBadge>("bonus" + number, Point{box.right() - 22, box.y + 22})
        .setVisible(game == root.bonusgame);
}

// The helpers take just `root`, so `mapx` and `musicchoice` are set before the calls that follow
// them.
void GamesScreen::enter() {
    root.mapx = Screen::games;
    updatetop(root);
    root.minigame = 1;
    root.musicchoice = homeTrack;
    updatemusic(root);
    root.musicplay = MusicRequest::keep;
}

}  // namespace marovelle
