/*
 * Builds the answer buttons and the score board of the quiz. An answer button has one face for
 * each number of lines, on the frame of that number; `showAnswer` picks the frame, then the mark,
 * then the type size. The mark lives in the frame of `bgx`, and `arrange` reads it there to colour
 * the face in sight and move the mark to its corner, so it has to run after either changes.
 */
#include "razo/quiz_boards.h"

#include "widgets/layout.h"
#include "widgets/plate.h"

namespace marovelle {
namespace {

constexpr Grid answerCells{{222, 116, 406, 226}, 2, 2, 10};
constexpr double answerWidth = answerCells.cell(1).width;
constexpr std::array<double, AnswerButton::mostLines> answerHeights{72, 82, 94, 106};
constexpr Rect labelRoom = Rect::around({}, {answerWidth - 14, answerHeights.back() - 8});
constexpr TextStyle labelStyle{.size = 17, .colour = theme::ink, .wrap = true};
constexpr double shortAnswerSize = 24;

constexpr Rect board{222, 62, 406, 42};

// A row of pictures, each of which shows one piece of art up to the count and another beyond it.
Clip& addCounter(Clip& holder, std::string name, int count, Point first, const std::string& counted,
                 const std::string& open) {
    constexpr double step = 28;
    auto& counter = holder.add<Animation>(std::move(name), count + 1);
    std::vector<Picture*> pips;
    pips.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        pips.push_back(&counter.add<Picture>("", open, first + Point{step * index, 0}, 0.85));
    }
    // The strings are captured by value, since the function runs on later frames when the
    // parameters are gone. Frame 3 shows two pips as counted, so a full row needs `count` + 1
    // frames.
    counter.animate([pips, counted, open](int frame) {
        for (int number = 1; Picture * pip : pips) {
            pip->setArt({number++ < frame ? counted : open});
        }
    });
    return counter;
}

}  // namespace

AnswerButton::AnswerButton(Place where, int position, const Action& choose) : GameClip(std::move(where)) {
    moveTo(answerCells.cell(position).centre());
    for (int lines = 1; const double height : answerHeights) {
        place<Button>(lines, lines, "answerbt", Rect::around({}, {answerWidth, height}),
                      ButtonLook{.colour = theme::cream, .click = Click::none, .radius = 16},
                      Handler(choose));
        ++lines;
    }
    answerx = &addLabel(*this, "answerx");
    bgx = &add<NumberedPicture>("bgx", "answer");
    bgx->letPointerThrough();
    AnswerButton::arrange();
}

TextField& AnswerButton::addLabel(GameClip& holder, std::string name) {
    // `Quiz` uses this for its hidden fields too, so they count lines in the same room and at the
    // same size of 17.
    auto& label = holder.add<TextField>(std::move(name), labelRoom, labelStyle);
    label.setFont(fontOfOption(holder.root.o13.integer()));
    return label;
}

void AnswerButton::showAnswer(const std::string& answer, std::size_t lines) {
    // An answer of more lines than there are faces leaves the frame as it was.
    if (lines <= mostLines) {
        stopAt(static_cast<int>(lines));
    }
    setMark(Mark::plain);
    TextStyle style = answerx->style();
    style.size = shortAnswerSize;
    style.smallestSize = theme::smallestText;
    // Tried at 24 first; an answer that would wrap there goes back to 17, the size its lines were
    // counted at.
    if (root.device.typesetter.lines(answer, style, labelRoom.width).size() > 1) {
        style.size = labelStyle.size;
    }
    answerx->setStyle(style);
    answerx->setText(answer);
}

void AnswerButton::setMark(Mark mark) {
    bgx->stopAt(static_cast<int>(mark));
    arrange();
}

void AnswerButton::arrange() {
    if (auto* answerbt = find<Button>("answerbt")) {
        const Mark mark{bgx->frame()};
        answerbt->setColour(mark == Mark::right   ? theme::mint
                            : mark == Mark::wrong ? theme::pink
                                                  : theme::cream);
        bgx->moveTo(answerbt->faceBox().right() - 10, answerbt->faceBox().y + 4);
    }
}

void AnswerButton::setHeld(bool held) {
    answerx->setY(held ? 2 : 0);
}

QuizProgress::QuizProgress(Place place) : Clip(std::move(place)) {
    const double middle = board.centre().y;
    add<Shape>("", theme::card(board, theme::plum, board.height / 2));
    add<Shape>("", theme::well({board.right() - 104, board.y + 9, 2, board.height - 18}, theme::dusk, 0));
    // Ten stars 28 apart end 278 from the board's left edge, short of the divider at 302; the
    // hearts begin at 324.
    corrects =
        &addCounter(*this, "corrects", quizQuestionCount, {board.x + 26, middle}, "icon/star", darkStar);
    wrongs = &addCounter(*this, "wrongs", lives, {board.right() - 82, middle}, "answer/3", "icon/heart");
}

}  // namespace marovelle
