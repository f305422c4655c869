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
    void setText(const std::string& text) { pass->setText(text); }

private:
    TextField* pass = nullptr;
    Button* showbt = nullptr;
};

}  // namespace marovelle
