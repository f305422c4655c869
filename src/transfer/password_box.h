#pragma once
// The transfer password, shown as dots until the eye beside it is tapped. `namebt` empties it and raises the
// keyboard. Add it without a name.

#include "widgets/button.h"

namespace marovelle {

class PasswordBox : public Clip {
public:
    static constexpr double height = 88;

    PasswordBox(Place place, const Rect& box, Event buttonsActOn);

    const std::string& text() const { return pass->text(); }
    // Within the box's own rules, as if typed, so that a stored password that a damaged save holds is sent
    // as the box shows it.
    void setText(const std::string& text) { pass->type(text); }

private:
    TextField* pass = nullptr;
    Button* showbt = nullptr;
};

}  // namespace marovelle
