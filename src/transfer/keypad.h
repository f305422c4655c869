#pragma once
// Ten digit keys and a delete key under a display, for an account number or a character's code. Add it
// without a name, so that its keys count as children of the dialog.

#include "transfer/protocol.h"
#include "widgets/button.h"

namespace marovelle {

class Keypad : public GameClip {
public:
    Keypad(Place place, const Rect& box, const std::string& caption);

    bool full() const { return numid.size() == codeDigits; }

    // 0 while nothing is typed.
    int number() const;

private:
    void addKey(const std::string& name, const std::string& faceName, const Rect& box, ButtonLook look,
                std::function<bool()> edit);
    bool enterDigit(int digit);
    bool deleteDigit();
    void showDigits();

    std::string numid;
    Clip& keypad = add("keypad");  // the keys' faces
    TextField* numx = nullptr;
    std::vector<Clip*> blanks_;  // one for each digit still to type
};

}  // namespace marovelle
