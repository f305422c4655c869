/*
 * Asks the questions one after another, with timed pauses between the steps. `pause` stores the
 * next step and `quizloopx` runs it when the ticks are used up; while a step is waiting, taps on
 * answers do nothing. A right answer leads to the next question or to `complete`, too many wrong
 * ones to `end`, which hides the boards and returns control to the host.
 */
#include "razo/quiz.h"

#include "razo/dialogue.h"
#include "razo/friendship.h"
#include "state/saving.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr int pointsPerAnswer = 10;
constexpr int pointsForAll = 500;

constexpr int praisePause = 40;
constexpr int usualPause = 50;
constexpr int completionPause = 70;

// The buttons for the right answer and then the three wrong ones.
std::vector<int> drawPositions(Random& random) {
    // Zeros and repeats are drawn again until 1 to 4 have each come up once. With 3, 1, 4, 2 the
    // right answer goes on button 3 and the first wrong one on button 1.
    std::vector<int> randomanswer;
    while (randomanswer.size() < choiceCount) {
        const int drawn = random.between(0, choiceCount);
        if (drawn != 0 && std::ranges::find(randomanswer, drawn) == randomanswer.end()) {
            randomanswer.push_back(drawn);
        }
    }
    return randomanswer;
}

}  // namespace

Quiz::Quiz(Place place, QuizHost& host)
    : GameClip(std::move(place)),
      host_(host),
      answersx(add("answersx")),
      answers_("answer", choiceCount,
               [this](const std::string& name, int position) -> AnswerButton& {
                   return answersx.add<AnswerButton>(name, position, [this, position] { answer(position); });
               }),
      answerx("answerx", choiceCount,
              [this](const std::string& name, int) -> TextField& {
                  TextField& field = AnswerButton::addLabel(*this, name);
                  field.hide();
                  return field;
              }),
      wrongs(add<QuizProgress>("wrongs")) {
    answersx.hide();
    wrongs.hide();
}

void Quiz::begin() {
    quizquestion = 1;
    wrongtimes = 1;
    wrongs.show();
    wrongs.corrects->stopAt(1);
    wrongs.wrongs->stopAt(1);
    root.staminax -= quizPrice.stamina;
    // Saved at once, so leaving midway does not bring the stamina back.
    savex(root);
    pause(usualPause, &Quiz::updatequiz);
    host_.say(root.npcquizx[root.npctap]);
}

void Quiz::pause(int ticks, void (Quiz::*then)()) {
    timer = ticks;
    afterPause_ = then;
    startLoop("quizloopx", [this] { quizloopx(); });
}

void Quiz::quizloopx() {
    if (--timer < 1) {
        // The loop and the stored step are both cleared before the step runs, because `complete`
        // calls `pause` again; clearing them afterwards would undo that.
        stopLoop("quizloopx");
        (this->*std::exchange(afterPause_, nullptr))();
    }
}

void Quiz::updatequiz() {
    correctanswer = root.npcanswerx(quizquestion, root.npctap).text();
    for (int wrong = 0; const int position : drawPositions(root.random)) {
        const std::string text =
            wrong == 0 ? correctanswer : root.npcbxx(wrong, quizquestion, root.npctap).text();
        answerx[position].setText(text);
        answers_[position].showAnswer(text, answerx[position].lines().size());
        ++wrong;
    }
    answersx.show();
    host_.say(root.npcquestionx(quizquestion, root.npctap));
}

void Quiz::answer(int selectedx) {
    if (afterPause_ != nullptr) {
        return;
    }
    playClick(root);
    AnswerButton& button = answers_[selectedx];
    if (button.answer().text() == correctanswer) {
        button.setMark(AnswerButton::Mark::right);
        answeredRight();
    } else {
        button.setMark(AnswerButton::Mark::wrong);
        answeredWrong();
    }
}

void Quiz::answeredRight() {
    playEffect(root, Sfx::correctsfx);
    host_.gain(pointsPerAnswer);
    if (quizquestion == quizQuestionCount) {
        pause(usualPause, &Quiz::complete);
    } else {
        ++quizquestion;
        pause(praisePause, &Quiz::updatequiz);
    }
    // After the first right answer this is frame 2, which lights one star. After the last the
    // number has not moved on, and `complete` lights the final star.
    wrongs.corrects->stopAt(quizquestion);
    host_.say(anyLine(root, root.npccorrectx));
}

void Quiz::answeredWrong() {
    wrongs.wrongs->stopAt(++wrongtimes);
    playEffect(root, Sfx::wrongsfx);
    // `wrongtimes` starts at 1, so the third wrong answer makes it 4. Before that no pause is set,
    // and the same question stays open for another try.
    if (wrongtimes > QuizProgress::lives) {
        pause(usualPause, &Quiz::end);
        host_.say(root.npcwrongx[root.npctap]);
    }
}

void Quiz::complete() {
    playEffect(root, Sfx::quizcompletesfx);
    root.qc[root.npcorderx[root.npctap]] = Flag::on;
    // With ten answers at 10 points each, a passed quiz earns 600 in all.
    host_.gain(pointsForAll);
    answersx.hide();
    wrongs.corrects->stopAt(quizQuestionCount + 1);
    pause(completionPause, &Quiz::end);
    host_.say(root.npcallcorrectx[root.npctap]);
}

void Quiz::end() {
    answersx.hide();
    wrongs.hide();
    host_.quizEnded();
}

}  // namespace marovelle
