/*
 * Lays out a masked input with two buttons at its right end, one to show or hide the text and one
 * to start afresh. The caller chooses through buttonsActOn which event the buttons answer to.
 */
#include "transfer/password_box.h"

#include "stage/stage.h"
#include "widgets/plate.h"

namespace marovelle {
namespace {

constexpr std::size_t longestPassword = 32;
constexpr double buttonWidth = 46;
constexpr double buttonStep = buttonWidth + 6;

}  // namespace

PasswordBox::PasswordBox(Place place, const Rect& box, Event buttonsActOn) : Clip(std::move(place)) {
    add<Shape>("", theme::well(box));
    add<Picture>("", "icon/key", Point{box.x + 22, box.y + 17}, 0.7);
    add<TextField>("", Rect{box.x + 38, box.y + 6, box.width - 48, 22}, theme::label(15, Align::start),
                   "Your password");

    const Rect row{box.x + 10, box.y + 33, box.width - 20, 44};
    TextStyle style = theme::label(20, Align::start);
    style.smallestSize = 6;
    // Leaves 104 free at the right for the two buttons, each 46 wide with a gap of 6 before it.
    pass = &add<TextField>("pass", Rect{row.x, row.y, row.width - 2 * buttonStep, row.height}.inset(8, 4),
                           style);
    asInput(*pass, {.maxLength = longestPassword}).setMasked(true);

    const Rect last{row.right() - buttonWidth, row.y, buttonWidth, row.height - 2};
    showbt = &add<Button>("showbt", last.moved(-buttonStep, 0),
                          ButtonLook{.icon = "eye", .actsOn = buttonsActOn}, [this] {
                              // Reads the mask before the next line flips it, so the button is
                              // selected while the password is readable.
                              showbt->setSelected(pass->masked());
                              pass->setMasked(!pass->masked());
                          });
    add<Button>("namebt", last, ButtonLook{.icon = "pencil", .actsOn = buttonsActOn}, [this] {
        // Emptied before it takes the focus, so typing starts from nothing.
        pass->setText("");
        stage().setFocus(pass);
    });
}

}  // namespace marovelle
