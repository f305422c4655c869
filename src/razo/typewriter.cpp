/*
 * Types stored pieces of text into one field, driven by a timer that belongs to that field. The
 * usual order is `start`, `setTextField`, `addTextPiece` for each piece, then `playPiece` with the
 * index it returned. `currentIndex` is set just while a piece is being typed, and `stopTyping`
 * clears it together with the timer.
 */
#include "razo/typewriter.h"

#include "stage/text.h"
#include "widgets/button.h"

namespace marovelle {
namespace {

constexpr const char* timerName = "typewriter";

std::string hitRectangleName(const TextField& field) {
    return field.name() + "_clickSprite";
}

}  // namespace

void Typewriter::start() {
    // The unfinished piece is completed first, because `stopTyping` forgets which one it was and
    // clearing the pieces makes their old indices worthless.
    if (textField && currentIndex) {
        textField->setText(textPieces[*currentIndex]);
    }
    stopTyping();
    textPieces.clear();
}

void Typewriter::setTextField(TextField& field) {
    Clip* container = field.parent();
    if (container == nullptr) {
        return;
    }
    if (textField.get() != &field) {
        // The timer has to be stopped while `textField` still refers to the old field. Setting the
        // same field again does not interrupt the typing.
        stopTyping();
        textField = Ref(field);
    }
    if (container->find(hitRectangleName(field)) == nullptr) {
        // The rectangle is a sibling of the field, so the box is mapped into the parent's
        // coordinates.
        container->add<TapArea>(hitRectangleName(field), field.matrix().map(field.box()))
            .setDepth(field.depth());
    }
}

void Typewriter::removeTextField() {
    stopTyping();
    if (Clip* rectangle =
            textField ? textField->parent()->find(hitRectangleName(*textField.get())) : nullptr) {
        rectangle->remove();
    }
    textField = {};
}

std::optional<std::string> Typewriter::fitLines(const std::string& text) const {
    if (!textField) {
        return std::nullopt;
    }
    const std::string shown = textField->text();
    // The field itself does the wrapping: it takes the text for a moment and then gets its old one
    // back. Lines "one two" and "three" come out as "one two\nthree\n".
    textField->setText(text);
    std::string fitted;
    for (const TextLine& line : textField->lines()) {
        fitted += line.text + '\n';
    }
    std::erase(fitted, '\r');
    textField->setText(shown);
    return fitted;
}

std::size_t Typewriter::addTextPiece(std::string text) {
    textPieces.push_back(std::move(text));
    return textPieces.size() - 1;
}

void Typewriter::playPiece(std::size_t index) {
    if (!textField || index >= textPieces.size()) {
        return;
    }
    // Has to come before `currentIndex` is set, since it resets it.
    stopTyping();
    currentIndex = index;
    typed_ = 0;
    textField->setText("");
    textField->startTimer(timerName, charInterval, [this] { intervalHandler(); });
}

void Typewriter::intervalHandler() {
    // "Hello" is whole after five ticks, and the sixth finds nothing left to add and stops the
    // timer.
    if (currentIndex && typed_ < length16(textPieces[*currentIndex])) {
        textField->setText(left16(textPieces[*currentIndex], ++typed_));
    } else {
        stopTyping();
    }
}

void Typewriter::stopTyping() {
    if (textField) {
        textField->stopTimer(timerName);
    }
    currentIndex.reset();
}

}  // namespace marovelle
