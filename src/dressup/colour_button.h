#pragma once
// A round swatch that shows one of the character's colours and opens the colour box for it. While its part is
// not worn it shows only a hollow and does nothing.

#include "dressup/editor_tables.h"
#include "widgets/button.h"

namespace marovelle {

class ColourButton : public GameClip {
public:
    // The swatch is made as the child `swatchName` of `holder`. Its frame 2 is a hair layer that is switched
    // off.
    ColourButton(Place place, const ColourTarget& target, const Rect& box, Clip& holder,
                 std::string swatchName);

    void refresh();

protected:
    void setHeld(bool held) override;

private:
    bool usable() const;

    const ColourTarget& target_;
    Clip& swatch_;
    Shape* colx;
    Clip* offSign_;
};

}  // namespace marovelle
