#pragma once
// The strip along the top of every game: the score, the gems it has earned, the best score and the lives,
// with the buttons that end or restart the run. It is not bound to those fields; see `updateggamebar`.

#include "stage/text_field.h"
#include "state/game_root.h"

namespace marovelle {

constexpr double scoreBarHeight = 44;

// What a yes to the score bar's question does.
enum class EndChoice { end = 1, retry };

class ScoreBar : public GameClip {
public:
    ScoreBar(Place place, const std::function<void(EndChoice)>& ask);
    void refresh();

private:
    TextField& addCounter(std::string name, const std::string& icon, double x, double width);

    Clip& backing_;
    TextField& scorex = addCounter("scorex", "star", 8, 150);
    TextField& livesx = addCounter("livesx", "heart", 166, 96);
    TextField& gemsx = addCounter("gemsx", "gem", 270, 110);
    TextField& highscorex = addCounter("highscorex", "trophy", 388, 150);
};

// Works out `winminigems` and refreshes the bar. Call it after every change of score or lives.
void updateggamebar(GameRoot& root);

}  // namespace marovelle
