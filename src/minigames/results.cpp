/*
 * Runs the end of a game along a timeline: the banner stands on frames 2 to 36, and the card from
 * 37 to 44. The card does the bookkeeping once, in `enter`: it draws a new bonus game if needed,
 * pays the gems, updates the best score and saves, and only then builds what it shows from the new
 * values. Its buttons set the fields that say where to go and what the music does, then move the
 * root to a label.
 */
#include "minigames/results.h"

#include "minigames/blurbs.h"
#include "minigames/posters.h"
#include "minigames/prize_tiers.h"
#include "stage/animation.h"
#include "state/saving.h"
#include "state/texts.h"
#include "widgets/dialog.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr int bannerFrame = 2;
// The card is placed from this frame on, so the gems are not paid while the banner shows.
constexpr int payingFrame = 37;
constexpr int lastFrame = 44;

constexpr Rect cardBox = centred(620, 380);
constexpr Grid tallyRows{{131, 120, 320, 232}, 1, 4, 8};
constexpr Rect headingBox{467, 116, 252, 32};
constexpr Rect posterBox{467, 150, 252, 146};
constexpr Rect footBox{467, 304, 252, 46};
constexpr Grid buttonCells{{131, 370, 588, 52}, 3, 1, 14};

}  // namespace

// It takes no taps, so the score bar's buttons still work while it shows.
class Results::Banner : public Clip {
public:
    explicit Banner(Place place) : Clip(std::move(place)) {
        letPointerThrough();
        moveTo(stageRect.centre());
    }

    // Works out the whole pose from the frame number and accumulates nothing, so any frame can be
    // posed in any order. The rays stand at 54 degrees on frame 36, the banner's last.
    void pose(int frame) {
        rays_.setRotation(frame * 1.5);
        rays_.setAlpha(progress(frame, bannerFrame, 10));
        word_.setScale(0.3 + 0.7 * overshoot(progress(frame, bannerFrame, 10)));
    }

private:
    Picture& rays_ = add<Picture>("", "minigame/rays");
    TextField& word_ = add<TextField>("", Rect::around({}, {440, 110}),
                                      theme::banner(72, Align::centre, theme::sun), "Finish!");
};

class Results::Card : public Dialog {
public:
    explicit Card(Place place)
        : Dialog(std::move(place), {.box = cardBox, .title = "Results", .icon = "flag", .closeButton = ""}) {
        addWayOn("homebt", buttonCells.cell(1), {"home", "Home"}, Route::stayHome);
        addWayOn("gamesbt", buttonCells.cell(2), {"games", "Games"}, Route::games);
        add<Button>("retrybt", buttonCells.cell(3), ButtonLook{"retry", "Play again", theme::mint}, [this] {
            // A retry keeps the music going, whereas the other ways on restart it. The request is
            // set before the jump, as in `addWayOn`.
            root.musicplay = MusicRequest::keep;
            root.stopAt("retrymini");
        });
    }

protected:
    void enter() override {
        // Must be read before `bonusgame` is drawn anew below; afterwards the comparison would be
        // with the next bonus game.
        const bool bonusRun = isBonusGame(root);
        if (bonusRun) {
            // The draw does not leave out the game just played, so the same one can come up again.
            root.bonusgame = root.random.between(1, minigameCount);
        }
        // Pays what `updateggamebar` last worked out, so points added without a call to it would
        // not count here.
        root.o1 += root.winminigems.integer();
        Value& best = root.highscore[root.minigame];
        // A game without a stored best counts as 0, so a first run must score above 0 to set one.
        // An equal score changes nothing.
        if (root.scorex > best.numberOr(0)) {
            best = root.scorex;
        }
        // Comes after the bonus draw, the payment and the best score, so that the save is made
        // with all three in place.
        savex(root);

        addTally(1, "scorex", "star", "Score", countText(root.scorex));
        // `best` refers to the stored value, so a record just set already shows here.
        addTally(2, "highscorex", "trophy", "Best", best.text());
        addTally(3, "gemsx", "gem", "Gems won", root.winminigems.text(), theme::sun);
        addTally(4, "totalgemsx", "gem", "Your gems", countText(root.o1));
        const Rect won = tallyRows.cell(3);
        // Built after every run, and shown beside the gems won only when they were doubled.
        resultsx.add<BonusBadge>("bonus1", Point{won.x + 200, won.centre().y - 4}).setVisible(bonusRun);
        addPictures(bonusRun);
    }

private:
    Button& addWayOn(std::string name, const Rect& box, const ButtonLook& look, Route route) {
        return add<Button>(std::move(name), box, look, [this, route] {
            // These buttons all go to the same label; `backx` is what tells their routes apart.
            root.backx = route;
            root.musicplay = MusicRequest::restart;
            root.stopAt("home");
        });
    }

    // Rows count from 1. The amount is passed as finished text and does not follow the field
    // afterwards. Its box is what the icon and caption leave: in a row 320 wide it is 144 wide and
    // ends 16 short of the edge.
    void addTally(int row, std::string name, const std::string& icon, const std::string& caption,
                  const std::string& amount, Colour fill = theme::mist) {
        const Rect box = tallyRows.cell(row);
        resultsx.add<Shape>("", theme::well(box, fill));
        resultsx.add<Picture>("", "icon/" + icon, Point{box.x + 26, box.centre().y});
        resultsx.add<TextField>("", Rect{box.x + 50, box.y, 110, box.height}, theme::label(18, Align::start),
                                caption);
        resultsx.add<TextField>(std::move(name), Rect{box.x + 160, box.y, box.width - 176, box.height},
                                theme::label(26, Align::end), amount);
    }

    // After a bonus run, the next bonus game and the way into it; otherwise the game just played.
    void addPictures(bool bonusRun) {
        const int played = root.minigame.integer();
        resultsx.add<TextField>("", headingBox,
                                theme::label(19, Align::centre, bonusRun ? theme::alarm : theme::ink),
                                bonusRun ? "Next bonus game" : blurbOf(stage(), played).title);
        if (!bonusRun) {
            resultsx.add<Poster>("", posterBox).stopAt(played);
            resultsx.add<TextField>("", footBox, theme::paragraph(17, Align::centre, theme::dusk),
                                    root.winminigems > 0 ? "Well played!" : "Good try!");
        }
        // Built after an ordinary run too but hidden, because the played game's poster and the
        // closing words take up the same two boxes. `bonusgame` has already been redrawn by now,
        // so the poster shows the coming one.
        auto& nextbonus = resultsx.add<Poster>("nextbonus", posterBox);
        nextbonus.stopAt(root.bonusgame.integer());
        nextbonus.setVisible(bonusRun);
        addWayOn("nextbonusbt", footBox, {"play", "Play for double gems", theme::sun}, Route::bonusGame)
            .setVisible(bonusRun);
    }

    // Holds the tally and the pictures. The buttons are added to the card itself.
    Clip& resultsx = add("resultsx");
};

Results::Results(Place where)
    : Clip(std::move(where)),
      banner_(place<Banner>(bannerFrame, payingFrame - 1, "")),
      card_(place<Card>(payingFrame, lastFrame, "")) {
    setLength(lastFrame);
    restOn(lastFrame);
    hide();
}

void Results::arrange() {
    // Undoes the constructor's `hide` once the banner's first frame is reached, and hides the clip
    // again if it goes back to frame 1.
    setVisible(frame() >= bannerFrame);
    // Each of the two is there only during its own span of frames, so both references are tested
    // before use.
    if (banner_) {
        banner_->pose(frame());
    }
    if (card_) {
        // Slides the card in from below, out of an offset of 40 that shrinks to nothing by the
        // last frame.
        card_->setY(40 * (1 - overshoot(progress(frame(), payingFrame, lastFrame))));
    }
}

}  // namespace marovelle
