#pragma once
// Text of the player's own, such as a name or an answer. The plate's frame is the font option, 1 or 2, and
// its one text field follows it.

#include "stage/text_field.h"
#include "state/game_root.h"

namespace marovelle {

Font fontOfOption(int option);

class Plate : public GameClip {
public:
    Plate(Place place, std::string fieldName, const Rect& box, const TextStyle& style);

    TextField& field;

    // Goes to the frame of the font option and shows the text.
    void showText(const std::string& text);

protected:
    void arrange() override { field.setFont(fontOfOption(frame())); }
};

// Makes a field that has just been added one to type in, on a white box that shows it.
TextField& asInput(TextField& field, InputRules rules);

}  // namespace marovelle
