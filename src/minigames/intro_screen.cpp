/*
 * Shows the chosen game's story, best score and prize tiers on a card, with buttons to go back or
 * start. The constructor makes the backdrop and a bare card; `enter` resets the run's figures, has
 * the tiers chosen and then lets `Card::showGame` fill the card from `root`. On the bonus route it
 * goes on to the game at once.
 */
#include "minigames/intro_screen.h"

#include "minigames/blurbs.h"
#include "minigames/posters.h"
#include "minigames/prize_tiers.h"
#include "minigames/run_screen.h"
#include "shell/menu_bars.h"
#include "state/texts.h"
#include "widgets/dialog.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr Rect cardBox{40, 58, 770, 370};
constexpr Rect posterBox{56, 118, 350, 196};
constexpr Rect storyBox{56, 322, 350, 94};
// Two columns of four rows. `addTier` relies on this shape to turn a tier into a cell.
constexpr Grid tierCells{{424, 150, 370, 198}, 2, 4, 6};
constexpr Grid buttonCells{{424, 362, 370, 50}, 2, 1, 12};

// Frame n tells of game n.
class Description : public Clip {
public:
    // Both children exist by now, since member initialisers run before the body. Naming the class
    // makes plain that a constructor's call doesn't reach an override further down.
    explicit Description(Place place) : Clip(std::move(place)) { Description::arrange(); }

protected:
    void arrange() override {
        poster_.stopAt(frame());
        story_.setText(blurbOf(stage(), frame()).story);
    }

private:
    Poster& poster_ = add<Poster>("", posterBox);
    TextField& story_ = add<TextField>("", storyBox, theme::paragraph(16));
};

// What each tier takes and pays: the ordinary prizes on frame 1 and the doubled ones on frame 2.
class PrizeBoard : public GameClip {
public:
    using GameClip::GameClip;

    // Adds new children at each call, so call it once for a board, and after the tiers are chosen,
    // because `addTier` copies the scores needed into text. The frame holds the choice between
    // ordinary and doubled prizes, and the colours, the heading and the badge follow from it.
    void showTiers() {
        stopAt(isBonusGame(root) ? 2 : 1);
        const bool doubled = frame() == 2;
        add<TextField>("", Rect{tierCells.area.x, 114, tierCells.area.width, 30},
                       theme::label(18, Align::centre, doubled ? theme::alarm : theme::ink),
                       doubled ? "Bonus game: double gems!" : "Score points to win gems");
        for (int tier = 1; tier <= tierCount; ++tier) {
            addTier(tier, doubled);
        }
        add<BonusBadge>("", Point{posterBox.right() - 26, posterBox.y + 26}).setVisible(doubled);
    }

private:
    // Cells are numbered across the rows, so going down a column means steps of two. Tier 2 gives
    // 1 * 2 + 0 + 1 = cell 3, tier 4 gives cell 7, and tier 5 gives 0 * 2 + 1 + 1 = cell 2, the
    // top of the second column.
    void addTier(int tier, bool doubled) {
        // The tiers run down the first column and then down the second.
        const Rect box = tierCells.cell((tier - 1) % tierCells.rows * 2 + (tier - 1) / tierCells.rows + 1);
        // The pill for the prize is 80 wide and ends 6 short of the box's right edge. The gem and
        // the number are placed from its left side.
        const Rect prize{box.right() - 86, box.y + 5, 80, box.height - 10};
        const double middle = box.centre().y;
        add<Shape>("", theme::well(box));
        add<Picture>("", "icon/star", Point{box.x + 20, middle}, 0.8);
        add<TextField>("scorex" + std::to_string(tier), Rect{box.x + 38, box.y, 56, box.height},
                       theme::label(19, Align::start), root.scoreneed[tier].text());
        add<Shape>("", theme::well(prize, doubled ? theme::sun : theme::white));
        add<Picture>("", "icon/gem", Point{prize.x + 19, middle}, 0.8);
        add<TextField>("", Rect{prize.x + 33, box.y, 42, box.height}, theme::label(19),
                       std::to_string(tierPrize(tier, doubled)));
    }
};

}  // namespace

// Starts with an empty title and just its two buttons, because it is built before `enter` has
// chosen the tiers. The rest comes with `showGame`.
class IntroScreen::Card : public Dialog {
public:
    explicit Card(Place place)
        : Dialog(
              std::move(place),
              {.box = cardBox, .title = "", .icon = "games", .closeButton = "", .surround = Surround::live}) {
        add<Button>("backbt", buttonCells.cell(1),
                    ButtonLook{.icon = "back", .caption = "Back", .textSize = 19},
                    [this] { root.stopAt("games"); });
        add<Button>("startbt", buttonCells.cell(2),
                    ButtonLook{.icon = "play", .caption = "Start", .colour = theme::mint, .textSize = 19},
                    [this] { goToMinigame(root); });
    }

    // Reads the game from `root.minigame`, which has to be set by then, and uses that one number
    // for the title, the best score and the description's frame.
    void showGame() {
        const int game = root.minigame.integer();
        setTitle(blurbOf(stage(), game).title);
        // The strip runs from x 610 to 796 in the card's top right corner. The trophy, the word
        // and the number are laid out from its left edge.
        const Rect best{cardBox.right() - 200, cardBox.y + 7, 186, 32};
        add<Shape>("", theme::well(best, theme::plum, 16));
        add<Picture>("", "icon/trophy", Point{best.x + 22, best.centre().y}, 0.85);
        add<TextField>("", Rect{best.x + 40, best.y, 44, best.height},
                       theme::label(15, Align::start, theme::sun), "Best");
        add<TextField>("highscorex", Rect{best.x + 82, best.y, 90, best.height},
                       theme::label(18, Align::end, theme::white), countText(root.highscore[game]));
        add<Description>("minidesc").stopAt(game);
        add<PrizeBoard>("prizex").showTiers();
    }
};

IntroScreen::IntroScreen(Place place) : ScreenClip(std::move(place)) {
    add<Backdrop>("", "minigame/scene").stopAt(root.minigame.integer());
    miniopen = &add<Card>("miniopen");
    add<MenuBars>("", Tab::gameIntro);
}

void IntroScreen::enter() {
    root.mapx = Screen::gameIntro;
    updatetop(root);
    root.scorex = 0;
    root.livesx = 1;
    root.winminigems = 0;
    // This has to come before `showGame`, which writes the scores needed on the board.
    choosePrizeTiers(root);
    miniopen->showGame();
    if (root.backx == Route::bonusGame) {
        // The route is used up before leaving, so a later visit to this page stays on it instead
        // of starting the game again.
        root.backx = Route::stayHome;
        goToMinigame(root);
    }
}

}  // namespace marovelle
