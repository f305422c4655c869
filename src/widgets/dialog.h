#pragma once
// The content of a panel, on a cream card under a title bar. Unless told otherwise it dims and blocks
// everything beneath it and has a close button. Subclasses add their controls inside `body()`.

#include "widgets/button.h"
#include "widgets/panel.h"

namespace marovelle {

// What a dialog does to the screen around its card.
enum class Surround { dimmed, blocked, live };

struct DialogLook {
    Rect box;
    std::string title;
    std::string icon = {};
    std::string closeButton = "closebt";  // its instance name; empty for none
    Click closeClick = Click::close;
    Surround surround = Surround::dimmed;
    std::string titleName = {};  // for a title that scripts read
    Event closesOn = Event::press;
};

// A dialog's box in the middle of the stage.
constexpr Rect centred(double width, double height) {
    return Rect::around(stageRect.centre(), {width, height});
}

// Covers the stage, wherever its parent lies, and takes every press meant for what is beneath.
class Blocker : public Shape {
public:
    explicit Blocker(Place place, bool dimmed = true);
};

class Dialog : public GameClip {
public:
    static constexpr double titleHeight = 46;

    Dialog(Place place, const DialogLook& look);

    // The room under the title bar, less a margin.
    Rect body() const;

    // The free stretch of the title bar, for a pager or tabs at its right end.
    Rect titleBar() const;
    // That much of its right end, which the title then keeps clear of.
    Rect takeFromTitle(double width);
    void setTitle(const std::string& title) { title_->setText(title); }

    // Sends the panel that holds the dialog to its closed frame.
    void close();

protected:
    // What the close button does, after its click.
    virtual void dismiss() { close(); }

private:
    Rect box_;
    bool closable_;
    TextField* title_;
};

}  // namespace marovelle
