#pragma once
// A button under a picture that is not its child, so that the picture keeps its own place among the names
// and still gives with the button's face. The picture goes in `content`, in the same units as the box.

#include "widgets/button.h"

namespace marovelle {

class Tile : public Clip {
public:
    Tile(Place place, std::string buttonName, const Rect& box, Handler onPress, Colour colour = theme::white)
        : Clip(std::move(place)),
          button(add<Button>(std::move(buttonName), box, ButtonLook{.colour = colour, .radius = radius},
                             std::move(onPress))) {
        content.letPointerThrough();
    }

    static constexpr double radius = 9;

    Button& button;
    Clip& content = add("");

protected:
    void setHeld(bool /*held*/) override { content.setY(button.face().y()); }
};

}  // namespace marovelle
