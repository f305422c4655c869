/*
 * Ties the font of a player's text to a frame: `showText` goes to the frame given by the option
 * `o13`, and `arrange` sets the font from it.
 */
#include "widgets/plate.h"

#include "stage/shape.h"
#include "widgets/theme.h"

namespace marovelle {

Font fontOfOption(int option) {
    return option == 2 ? Font::mplus : Font::quicksand;
}

Plate::Plate(Place place, std::string fieldName, const Rect& box, const TextStyle& style)
    : GameClip(std::move(place)), field(add<TextField>(std::move(fieldName), box, style)) {}

void Plate::showText(const std::string& text) {
    stopAt(root.o13.integer());
    field.setText(text);
}

TextField& asInput(TextField& field, InputRules rules) {
    const Rect box = field.box().inset(-8, -4);
    // Taking the field's own depth puts the box beneath the text, not over it.
    field.parent()->add<Shape>("", theme::card(box, theme::white, 10)).setDepth(field.depth());
    field.makeEditable(std::move(rules));
    field.setHitBox(box);
    return field;
}

}  // namespace marovelle
