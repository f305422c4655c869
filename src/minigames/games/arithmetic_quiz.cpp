/*
 * Runs a quiz of sums against the clock. `ask` draws a sum with its choices and sets `submitgo` to
 * awaited; from there either `judge`, on a tap, or `tick`, when the time is up, settles the
 * answer. `moveOn` then asks the next question, on the next tick after a right answer and after a
 * pause otherwise, until the lives are gone and `endQuiz` stops the ticking.
 */
#include "minigames/games/arithmetic_quiz.h"

#include "minigames/sums.h"
#include "widgets/button.h"
#include "widgets/layout.h"
#include "widgets/panel.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr int quizOn = 3;  // `startgame`, from the first question on
constexpr int pauseTicks = 60;

constexpr Point padCentre{664, 274};
constexpr Grid keys{{-142, -98, 284, 264}, 2, 2, 14};
constexpr std::array<Colour, choiceCount> keyColours{0xFFC2D8, 0xFFE29A, 0xA8EDD8, 0xD5C6FA};

TextField& addBubble(Clip& field) {
    auto& mathchat = field.add<Picture>("mathchat", "minigame/quiz/bubble", Point{256, 116});
    return mathchat.add<TextField>("txt", Rect::around({0, -2}, {370, 90}), theme::label(56));
}

// The words are empty, so the `Verdict` hides its plate and shows the picture without it; the
// final `false` leaves the cross without sparks.
std::vector<Verdict::Look> tickAndCross() {
    return {{"correct", "", theme::mint, "minigame/cheer/tick"},
            {"wrong", "", theme::alarm, "minigame/cheer/cross", false}};
}

}  // namespace

ArithmeticQuiz::ArithmeticQuiz(Place place)
    : RunScreen(std::move(place), {Screen::minigame1, 3, 7, "minigame/scene/1"}),
      tavomascot(field.add<Performer>("tavomascot", Performer::Build{"quiz", "owl", -172}, Point{226, 472})),
      bubble_(addBubble(field)),
      calc(field.add<Picture>("calc", "minigame/quiz/calculator", padCentre)),
      answer("answer", choiceCount,
             [this](const std::string& name, int number) -> TextField& { return addKey(name, number); }),
      disablecalc(field.add<Panel<Picture>>("disablecalc", "minigame/quiz/cover", padCentre)),
      timerbar(field.add<Meter>("timerbar", Rect{padCentre.x - 90, padCentre.y - 167, 222, 28}, theme::mint,
                                "timebar")),
      correctwrong(field.add<Verdict>("correctwrong", tickAndCross(), 1.2)) {
    correctwrong.moveTo(424, 320);
}

// Keys count from 1, hence the `- 1` for the colours. The button has no click of its own because
// `judge` plays a sound for either result.
TextField& ArithmeticQuiz::addKey(const std::string& name, int number) {
    const Rect box = keys.cell(number);
    calc.add<Button>("answerbt" + std::to_string(number), box,
                     ButtonLook{.colour = keyColours[number - 1], .click = Click::none, .radius = 22},
                     [this, number] { judge(number); });
    return calc.add(name).add<TextField>("txt", box, theme::label(54));
}

void ArithmeticQuiz::setUp() {
    root.timer = root.maxtimer = quizTimeLimit(1);
    root.gamequestions = 0;
    root.submitgo = Answer::awaited;
    root.wrongtimer = 0;
    bubble_.setText("准备好!");
}

void ArithmeticQuiz::tick() {
    tavomascot.keepTime();
    if (running()) {
        root.startgame = quizOn;
        ask();
    }
    if (root.startgame != quizOn) {
        return;
    }
    // The clock stands still once an answer is in.
    if (root.submitgo == Answer::awaited && --root.timer < 1) {
        fail(Answer::late, "太慢了!");
    }
    // Lives are checked before `moveOn`, so losing the last one ends the quiz without the pause.
    if (outOfLives()) {
        endQuiz();
    } else {
        moveOn();
    }
    timerbar.setLevel(root.timer.number() / root.maxtimer.number());
}

void ArithmeticQuiz::ask() {
    // Counted up before the level is taken, so the first question is number 1.
    const int level = quizLevel((++root.gamequestions).integer());
    const Sum sum = drawSum(root.random, level);
    root.difficulty = level;
    if (level >= firstMixedLevel) {
        root.randomlast = sum.operation;
    }
    root.add1 = sum.first;
    root.add2 = sum.second;
    root.gameanswer = sum.answer();
    bubble_.setText(sum.question());

    // The key that holds the right answer. `judge` compares the tapped key with it, so the choices
    // must be drawn with this same number.
    root.vari = root.random.between(1, choiceCount);
    const auto choices = drawChoices(root.random, sum.answer(), root.vari.integer());
    for (int button = 1; button <= choiceCount; ++button) {
        answer[button].setText(std::to_string(choices[button - 1]));
    }
    root.timer = root.maxtimer = quizTimeLimit(level);
    root.submitgo = Answer::awaited;
}

void ArithmeticQuiz::judge(int button) {
    // Lets one tap through per question: a second one before the next tick finds `submitgo` no
    // longer awaited and can't score again.
    if (root.startgame != quizOn || root.submitgo != Answer::awaited) {
        return;
    }
    const bool right = root.vari == button;
    root.correctanswer = right ? Flag::on : Flag::off;
    if (right) {
        correctwrong.playFrom("correct");
        playEffect(root, Sfx::correctsfx, loud);
        score(1);
        root.submitgo = Answer::right;
    } else {
        playEffect(root, Sfx::wrongsfx);
        fail(Answer::wrong, "错了！是 " + root.gameanswer.text());
    }
}

// Shared by wrong and late answers. `moveOn` takes one off `wrongtimer` per tick, so the next
// question comes when 60 have been counted; a late answer has its first one counted in the same
// tick.
void ArithmeticQuiz::fail(Answer how, const std::string& remark) {
    tavomascot.showFace(Face::hurt);
    correctwrong.playFrom("wrong");
    bubble_.setText(remark);
    loseLife();
    disablecalc.stopAt(openFrame);
    root.wrongtimer = pauseTicks;
    root.submitgo = how;
}

void ArithmeticQuiz::moveOn() {
    if (root.submitgo == Answer::right) {
        ask();
    } else if (root.submitgo != Answer::awaited && --root.wrongtimer < 1) {
        tavomascot.showFace(Face::plain);
        disablecalc.stopAt(closedFrame);
        ask();
    }
}

void ArithmeticQuiz::endQuiz() {
    disablecalc.stopAt(openFrame);
    gameconfirmx.stopAt(closedFrame);
    minigameover.playFrom(1);
    stopTicking();
}

}  // namespace marovelle
