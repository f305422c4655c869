#pragma once
// A strip in which the player types a name or an answer. It opens empty with the keyboard up, and only
// `savebt` keeps the text, with any bad words masked.

#include "widgets/dialog.h"
#include "widgets/plate.h"

namespace marovelle {

struct EntryLook {
    Rect box;
    std::string title;
    std::string field;  // the name of the plate and of its text field
    std::size_t maxLength;
    Rect veiled = {};  // what it dims and blocks
};

class TextEntry : public Dialog {
public:
    static constexpr double height = 112;

    TextEntry(Place place, const EntryLook& look, std::function<void(const std::string&)> store);

    // Brings the keyboard back, leaving what has been typed.
    void resumeTyping();

protected:
    void enter() override { startAfresh(); }

private:
    void startAfresh();

    TextField* input_;
};

}  // namespace marovelle
