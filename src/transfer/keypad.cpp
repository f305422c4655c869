/*
 * Collects up to nine typed digits in numid and shows them above the keys. Each key is two clips:
 * a KeyFace that gives the look, and a TapArea over it that takes the press and runs the edit. The
 * edits change numid alone; a loop calls showDigits, which brings the text and the dashes into
 * line with it.
 */
#include "transfer/keypad.h"

#include "stage/text.h"
#include "state/texts.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr double displayHeight = 84;
constexpr int releasedFrame = 1;
constexpr int pressedFrame = 2;

// The look of a key, which gives only when the key was accepted.
class KeyFace : public Button {
public:
    KeyFace(Place place, const Rect& box, const ButtonLook& look) : Button(std::move(place), box, look) {
        // Listens for a release on the whole stage, so a key comes up even if the finger has slid
        // off it.
        onStage(Event::release, [this] { stopAt(releasedFrame); });
    }

protected:
    void arrange() override { setHeld(frame() == pressedFrame); }
};

}  // namespace

Keypad::Keypad(Place place, const Rect& box, const std::string& caption) : GameClip(std::move(place)) {
    const Rect display{box.x, box.y, box.width, displayHeight};
    add<Shape>("", theme::card(display, theme::plum));
    add<TextField>("", Rect{box.x, box.y + 5, box.width, 20}, theme::label(14, Align::centre, theme::mist),
                   caption);
    numx = &add<TextField>("numx", Rect{box.x + 8, box.y + 23, box.width - 16, 44},
                           theme::label(32, Align::centre, theme::sun));
    for (int digit = 0; digit < codeDigits; ++digit) {
        const int group = digit / 3;
        // Dashes stand 20 apart, with 10 more between groups of three. From the middle, digit 0
        // lies at -90, digit 2 at -50, digit 3 at -20 and digit 8 at 90.
        const Point centre{display.centre().x + (digit - 4) * 20 + (group - 1) * 10, display.bottom() - 12};
        const Rect dash = Rect::around(centre, {15, 6});
        add<Shape>("", theme::well(dash, theme::mint, 3));
        // A dark dash exactly over the mint one; hiding it uncovers the mint, which marks the
        // digit as typed.
        blanks_.push_back(&add<Shape>("", theme::well(dash, theme::dusk, 3)));
    }

    // The faces must not catch the pointer, since the TapArea of each key does that.
    keypad.letPointerThrough();
    const Grid keys{{box.x, display.bottom() + 8, box.width, box.height - displayHeight - 8}, 3, 4, 8};
    for (int digit = 0; digit <= 9; ++digit) {
        const std::string text = std::to_string(digit);
        // 1 to 9 fill the cells of the same number, 0 spans cells 10 and 11, and cell 12 is left
        // for delete.
        addKey("numbt" + text, "num" + text,
               digit == 0 ? keys.cell(10).united(keys.cell(11)) : keys.cell(digit),
               {.caption = text, .colour = theme::white, .textSize = 26},
               [this, digit] { return enterDigit(digit); });
    }
    addKey("delbt", "del", keys.cell(12), {.icon = "erase", .colour = theme::pink},
           [this] { return deleteDigit(); });
    startLoop("loopfd", [this] { showDigits(); });
}

int Keypad::number() const {
    // Nine digits come to 999,999,999 at most, which fits a 32-bit int.
    return parseInt(numid).value_or(0);
}

void Keypad::addKey(const std::string& name, const std::string& faceName, const Rect& box, ButtonLook look,
                    std::function<bool()> edit) {
    look.click = Click::none;
    Clip& face = keypad.add<KeyFace>(faceName, box, look);
    add<TapArea>(name, box).onPress([this, &face, edit = std::move(edit)] {
        // A refused edit, such as a tenth digit or a delete on an empty display, gives neither
        // click nor movement.
        if (edit()) {
            playClick(root);
            face.stopAt(pressedFrame);
        }
    });
}

bool Keypad::enterDigit(int digit) {
    if (full()) {
        return false;
    }
    numid += std::to_string(digit);
    return true;
}

bool Keypad::deleteDigit() {
    if (numid.empty()) {
        return false;
    }
    numid.pop_back();
    return true;
}

void Keypad::showDigits() {
    numx->setText(full() ? addComma(number()) : numid);
    for (std::size_t place = 0; place < blanks_.size(); ++place) {
        // With four digits typed, the blanks at 0 to 3 are hidden and those at 4 to 8 stay.
        blanks_[place]->setVisible(place >= numid.size());
    }
}

}  // namespace marovelle
