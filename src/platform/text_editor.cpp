/*
 * Turns key presses, input method events and pointer places into changes of one field's text,
 * caret and selection. Typing, pasting, deleting and committing all end in replaceSelection, which
 * applies the field's rules and sets the caret after what went in. Caret and anchor count the
 * UTF-16 units of a QString made afresh from the field's text, so they are clamped to its present
 * length whenever they are read. A composition is held apart from the text and only painted.
 */
#include "platform/text_editor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

#include "platform/caret_map.h"
#include "render/conversions.h"
#include "render/fonts.h"
#include "stage/text.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

constexpr double caretWidth = 1.5;
constexpr Colour selectionColour{0x7A8CFF, 0.35};

Qt::InputMethodHints hintsFor(const TextField& field) {
    const InputRules& rules = *field.inputRules();
    Qt::InputMethodHints hints;
    hints.setFlag(Qt::ImhMultiLine, rules.multiline);
    // An empty `allowed` must be ruled out first, because searching it also gives npos and would
    // hint at digits for a field that has no such list.
    hints.setFlag(Qt::ImhDigitsOnly, !rules.allowed.empty() &&
                                         rules.allowed.find_first_not_of("0123456789") == std::string::npos);
    if (field.masked()) {
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    }
    return hints;
}

}  // namespace

// A field that is not editable counts as none. field_ has to be set before the caret moves, since
// length() reads the new field; without one the length is 0.
void TextEditor::edit(TextField* field) {
    field_ = field != nullptr && field->editable() ? Ref<TextField>(*field) : Ref<TextField>();
    composition_.clear();
    moveCaret(length(), false);
}

QString TextEditor::text() const {
    return field_ ? QString::fromStdString(field_->text()) : QString();
}

// A masked text is never handed out, to the clipboard or to an input method.
QString TextEditor::selection() const {
    // Reads field_ unchecked: whoever calls this must know that a field is being edited.
    return field_->masked() ? QString() : text().mid(selectionStart(), selectionEnd() - selectionStart());
}

// With `selecting` the anchor stays behind, so that the selection stretches from it to the new
// place. Otherwise it follows the caret and nothing is selected.
void TextEditor::moveCaret(int place, bool selecting) {
    caret_ = std::clamp(place, 0, length());
    if (!selecting) {
        anchor_ = caret_;
    }
}

// Puts the text together again from what precedes the selection, what the rules let through and
// what follows it. With a limit of 10, a text of 9 and 2 of them selected, 7 are kept, so pasting
// "abcde" puts in "abc".
void TextEditor::replaceSelection(const QString& typed) {
    const InputRules& rules = *field_->inputRules();
    const QString before = text().left(selectionStart());
    const QString after = text().mid(selectionEnd());
    std::string inserted = rules.filtered(typed.toStdString());
    // A limit of 0 means none.
    if (rules.maxLength != 0) {
        // It is what was typed that must give way, not the end of the text.
        const auto kept = static_cast<std::size_t>(before.size() + after.size());
        // The inner min stops the unsigned subtraction from wrapping round when the kept text is
        // already over the limit.
        inserted = left16(inserted, rules.maxLength - std::min(kept, rules.maxLength));
    }
    field_->type(before.toStdString() + inserted + after.toStdString());
    // Counted from what went in, not from `typed`, which the rules may have shortened.
    moveCaret(static_cast<int>(before.size()) + static_cast<int>(length16(inserted)), false);
}

// Goes by graphemes, so that the caret never stops inside a letter made of several units, such as
// an emoji. Past either end the finder gives -1, and the caret stays where it is.
int TextEditor::neighbour(int direction) const {
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text());
    letters.setPosition(caret());
    const auto place =
        static_cast<int>(direction < 0 ? letters.toPreviousBoundary() : letters.toNextBoundary());
    return place < 0 ? caret() : place;
}

std::optional<int> TextEditor::destinationOf(int key) const {
    switch (key) {
        case Qt::Key_Left:
            return neighbour(-1);
        case Qt::Key_Right:
            return neighbour(1);
        case Qt::Key_Home:
            return 0;
        case Qt::Key_End:
            return length();
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Looks one caret height above or below the middle of the caret, and takes the place
            // that the map finds there.
            const CaretMap map(*field_.get(), fonts_);
            const Rect here = map.caretAt(caret());
            return map.placeAt(here.centre() + Point{0, key == Qt::Key_Up ? -here.height : here.height});
        }
        default:
            return std::nullopt;
    }
}

// Copy and Cut count as taken even when selection() is empty, as it is for a masked field: the
// clipboard then keeps what it had and nothing is removed.
bool TextEditor::takeShortcut(const QKeyEvent& key) {
    if (key.matches(QKeySequence::SelectAll)) {
        // The first move brings the anchor to 0, and the second leaves it there.
        moveCaret(0, false);
        moveCaret(length(), true);
    } else if (key.matches(QKeySequence::Paste)) {
        replaceSelection(QGuiApplication::clipboard()->text());
    } else if (!key.matches(QKeySequence::Copy) && !key.matches(QKeySequence::Cut)) {
        return false;
    } else if (!selection().isEmpty()) {
        QGuiApplication::clipboard()->setText(selection());
        if (key.matches(QKeySequence::Cut)) {
            replaceSelection({});
        }
    }
    return true;
}

bool TextEditor::takeKey(const QKeyEvent& key) {
    if (!field_) {
        return false;
    }
    // Shortcuts come first, as some platforms also bind Cut to Shift+Delete, which would otherwise
    // pass for a plain Delete.
    if (takeShortcut(key)) {
        return true;
    }
    if (const auto place = destinationOf(key.key())) {
        moveCaret(*place, key.modifiers().testFlag(Qt::ShiftModifier));
    } else if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) {
        // With nothing selected, the letter beside the caret is selected first, so that one
        // removal serves both cases.
        if (selectionStart() == selectionEnd()) {
            moveCaret(neighbour(key.key() == Qt::Key_Backspace ? -1 : 1), true);
        }
        replaceSelection({});
    } else if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
               field_->inputRules()->multiline) {
        replaceSelection("\n");
    } else if (!key.text().isEmpty() && key.text().front().category() != QChar::Other_Control) {
        // The "\r" of Enter in a field of one line is a control character, so it does not get here
        // and the key is refused.
        replaceSelection(key.text());
    } else {
        return false;
    }
    return true;
}

void TextEditor::compose(const QInputMethodEvent& event) {
    if (!field_) {
        return;
    }
    composition_ = event.preeditString();
    // The range is given relative to the caret, and is selected so that the commit replaces it.
    // With the caret at 5, a start of -3 and a length of 3, the first move goes to 2 and the
    // second, counted from there, back to 5.
    if (event.replacementLength() > 0) {
        moveCaret(caret() + event.replacementStart(), false);
        moveCaret(caret() + event.replacementLength(), true);
    }
    // An empty commit still deletes the range it replaces, while an event that only changes the
    // composition leaves the text and the selection alone.
    if (event.replacementLength() > 0 || !event.commitString().isEmpty()) {
        replaceSelection(event.commitString());
    }
}

void TextEditor::placeCaret(Point onStage) {
    if (field_) {
        moveCaret(CaretMap(*field_.get(), fonts_).placeAt(field_->fromStage(onStage)), false);
    }
}

// Kept inside the box, also when the text runs out of it.
Rect TextEditor::caretInField() const {
    // In a box from 0 to 100, a caret at 130 is drawn at 98.5. The outer max has the last word, so
    // in a box smaller than the caret the left and top edges win.
    const Rect& box = field_->box();
    const Rect caretLine = CaretMap(*field_.get(), fonts_).caretAt(caret());
    return {std::max(box.x, std::min(caretLine.x, box.right() - caretWidth)),
            std::max(box.y, std::min(caretLine.y, box.bottom() - caretLine.height)), caretWidth,
            caretLine.height};
}

Rect TextEditor::caretBox() const {
    return field_ ? field_->stageMatrix().map(caretInField()) : Rect{};
}

QVariant TextEditor::describe(Qt::InputMethodQuery query) const {
    if (!field_) {
        return query == Qt::ImEnabled ? QVariant(false) : QVariant();
    }
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImHints:
            return hintsFor(*field_.get()).toInt();
        case Qt::ImSurroundingText:
            // As many asterisks as the text has units, so that the caret and anchor positions
            // given below still fit it.
            return field_->masked() ? QString(length(), '*') : text();
        case Qt::ImCurrentSelection:
            return selection();
        case Qt::ImCursorPosition:
        case Qt::ImAbsolutePosition:
            return caret();
        case Qt::ImAnchorPosition:
            return std::min(anchor_, length());
        default:
            return {};
    }
}

void TextEditor::paint(QPainter& painter, bool withCaret) const {
    if (!field_) {
        return;
    }
    painter.save();
    // Combined with the painter's own transform, so that what follows is drawn in the field's
    // units.
    painter.setTransform(toQt(field_->stageMatrix()), true);
    for (const Rect& box : CaretMap(*field_.get(), fonts_).boxesBetween(selectionStart(), selectionEnd())) {
        painter.fillRect(toQt(box.intersected(field_->box())), toQt(selectionColour));
    }
    // A composition takes the place of the caret, and is shown even when `withCaret` is false.
    if (!composition_.isEmpty()) {
        paintComposition(painter, caretInField());
    } else if (withCaret) {
        painter.fillRect(toQt(caretInField()), toQt(field_->style().colour));
    }
    painter.restore();
}

// Dark on a light slip and underlined, to show that it is not yet part of the text.
void TextEditor::paintComposition(QPainter& painter, const Rect& caret) const {
    constexpr double margin = 2;
    QFont face = fonts_.face(field_->style().font);
    // The caret is as high as a line, so dividing by the spacing gives the size of the letters. A
    // QFont does not accept a pixel size of 0.
    face.setPixelSize(std::max(1, qRound(caret.height / lineSpacing)));
    face.setUnderline(true);
    const QString shown = field_->masked() ? QString(composition_.size(), u'\u2022') : composition_;
    const QRectF slip(caret.x, caret.y, QFontMetricsF(face).horizontalAdvance(shown) + 2 * margin,
                      caret.height);
    painter.fillRect(slip, Qt::white);
    painter.setFont(face);
    painter.setPen(Qt::black);
    painter.drawText(slip, Qt::AlignCenter | Qt::TextDontClip, shown);
}

}  // namespace marovelle
