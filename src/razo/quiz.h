#pragma once
// The ten questions that a townsperson asks in the chat. It is passed with the tenth right answer and failed
// with the third wrong one. An answer is right if its text is, whichever button carries it. Add it without a
// name.

#include "razo/quiz_boards.h"
#include "stage/family.h"

namespace marovelle {

// What a quiz needs of the chat that it runs in.
class QuizHost {
public:
    virtual void say(const Value& line) = 0;
    virtual void gain(int affgain) = 0;
    virtual void quizEnded() = 0;

protected:
    ~QuizHost() = default;
};

class Quiz : public GameClip {
public:
    Quiz(Place place, QuizHost& host);

    // Takes the stamina and saves.
    void begin();

private:
    void pause(int ticks, void (Quiz::*then)());
    void quizloopx();

    void updatequiz();
    void answer(int selectedx);
    void answeredRight();
    void answeredWrong();
    void complete();
    void end();

    QuizHost& host_;
    int quizquestion = 1;
    int wrongtimes = 1;  // one more than the wrong answers so far
    std::string correctanswer;
    int timer = 0;                          // ticks left of a pause
    void (Quiz::*afterPause_)() = nullptr;  // null while a question is open

    Clip& answersx;
    Family<AnswerButton> answers_;
    Family<TextField> answerx;  // hidden; they count an answer's lines
    QuizProgress& wrongs;
};

}  // namespace marovelle
