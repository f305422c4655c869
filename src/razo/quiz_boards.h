#pragma once
// What a quiz shows: a button for each of the four answers, and a board that counts the right and the wrong
// ones.

#include "stage/animation.h"
#include "widgets/button.h"

namespace marovelle {

// The art of a star that has not been won.
constexpr const char* darkStar = "razo/6";

// Its frame, 1 to 4, is the number of lines that it is tall enough for.
class AnswerButton : public GameClip {
public:
    static constexpr std::size_t mostLines = 4;

    // In the order of the frames of `bgx`.
    enum class Mark { plain = 1, right, wrong };

    AnswerButton(Place place, int position, const Action& choose);

    // A field in the width and the type that an answer's lines are counted by.
    static TextField& addLabel(GameClip& holder, std::string name);

    // More lines than there is a frame for leave the frame as it is. A short answer is set in larger type.
    void showAnswer(const std::string& answer, std::size_t lines);
    const TextField& answer() const { return *answerx; }
    void setMark(Mark mark);

protected:
    void arrange() override;
    void setHeld(bool held) override;

private:
    TextField* answerx;
    NumberedPicture* bgx;
};

class QuizProgress : public Clip {
public:
    static constexpr int lives = 3;

    explicit QuizProgress(Place place);

    // The frame of each is one more than its count.
    Clip* corrects;
    Clip* wrongs;
};

}  // namespace marovelle
