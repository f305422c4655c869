/*
 * Lays out the buttons and counters once, then copies the root's fields into the counters whenever
 * `updateggamebar` asks.
 */
#include "minigames/score_bar.h"

#include "minigames/prize_tiers.h"
#include "state/texts.h"
#include "widgets/button.h"

namespace marovelle {

ScoreBar::ScoreBar(Place place, const std::function<void(EndChoice)>& ask)
    : GameClip(std::move(place)),
      backing_(add<Shape>("", theme::well({0, 0, stageRect.width, scoreBarHeight}, theme::plum, 0))) {
    // Each button keeps its own copy of `ask`, so the caller's function need not outlive the
    // constructor.
    add<Button>("retrybt", Rect{634, 4, 104, 34}, ButtonLook{"retry", "Retry"},
                [ask] { ask(EndChoice::retry); });
    add<Button>("endbt", Rect{746, 4, 96, 34}, ButtonLook{"flag", "End", theme::pink},
                [ask] { ask(EndChoice::end); });
}

// Called from the members' initialisers, so `backing_` must stay declared before the counters.
TextField& ScoreBar::addCounter(std::string name, const std::string& icon, double x, double width) {
    const Rect box{x, 6, width, scoreBarHeight - 12};
    backing_.add<Shape>("", theme::well(box, theme::ink, box.height / 2));
    backing_.add<Picture>("", "icon/" + icon, Point{x + 20, box.centre().y}, 0.85);
    return add<TextField>(std::move(name), Rect{x + 36, box.y, width - 50, box.height},
                          theme::label(20, Align::end, theme::white));
}

void ScoreBar::refresh() {
    scorex.setText(countText(root.scorex));
    gemsx.setText(root.winminigems.text());
    // Shows the stored best, which does not rise during a run, as the results card updates it.
    highscorex.setText(countText(root.highscore[root.minigame]));
    livesx.setText("x" + root.livesx.text());
}

void updateggamebar(GameRoot& root) {
    // Comes before the refresh, which shows this value, and is done even where no bar is found.
    root.winminigems = gemsEarned(root);
    if (auto* gamebar = root.find<ScoreBar>("gamebar")) {
        gamebar->refresh();
    }
}

}  // namespace marovelle
