#pragma once
// Game 1. Tavo the owl asks one sum at a time, and the player taps one of four answers against the clock.

#include "minigames/feedback.h"
#include "minigames/mascots.h"
#include "minigames/run_screen.h"
#include "stage/family.h"
#include "widgets/meter.h"

namespace marovelle {

class ArithmeticQuiz : public RunScreen {
public:
    explicit ArithmeticQuiz(Place place);

protected:
    void setUp() override;
    void tick() override;

private:
    // What `submitgo` holds.
    enum class Answer { awaited = 1, right = 3, wrong, late };

    TextField& addKey(const std::string& name, int number);
    void ask();
    void judge(int button);
    void fail(Answer how, const std::string& remark);
    void moveOn();
    void endQuiz();

    Performer& tavomascot;
    TextField& bubble_;
    Clip& calc;
    Family<TextField> answer;
    Clip& disablecalc;
    Meter& timerbar;
    Verdict& correctwrong;
};

}  // namespace marovelle
