#pragma once
// Edits the text field that has the keyboard: keys, pasting and input methods change its text within its
// rules. The field goes on drawing its own text; the editor adds the caret, the selection and whatever an
// input method is still composing.

#include <QString>
#include <QVariant>

#include "stage/clip.h"

class QInputMethodEvent;
class QKeyEvent;
class QPainter;

namespace marovelle {

class Fonts;
class TextField;

class TextEditor {
public:
    explicit TextEditor(const Fonts& fonts) : fonts_(fonts) {}

    // Starts on a field with the caret at the end of its text, or stops if it is null.
    void edit(TextField* field);
    bool editing() const { return static_cast<bool>(field_); }

    // The rest do nothing unless a field is being edited.

    // Enter is taken only by a field of several lines. False if the key means nothing here.
    bool takeKey(const QKeyEvent& key);
    void compose(const QInputMethodEvent& event);
    void placeCaret(Point onStage);

    // On the stage.
    Rect caretBox() const;

    // Answers what an input method asks, apart from where things are in the window.
    QVariant describe(Qt::InputMethodQuery query) const;

    // The painter must be in stage units.
    void paint(QPainter& painter, bool withCaret) const;

private:
    QString text() const;
    int length() const { return static_cast<int>(text().size()); }
    int caret() const { return std::min(caret_, length()); }
    int selectionStart() const { return std::min(caret(), anchor_); }
    int selectionEnd() const { return std::min(std::max(caret_, anchor_), length()); }
    QString selection() const;

    Rect caretInField() const;
    int neighbour(int direction) const;
    std::optional<int> destinationOf(int key) const;
    void moveCaret(int place, bool selecting);
    void replaceSelection(const QString& typed);
    bool takeShortcut(const QKeyEvent& key);
    void paintComposition(QPainter& painter, const Rect& caret) const;

    const Fonts& fonts_;
    Ref<TextField> field_;
    int caret_ = 0;
    int anchor_ = 0;  // the other end of the selection
    QString composition_;
};

}  // namespace marovelle
