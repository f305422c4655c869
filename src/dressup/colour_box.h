#pragma once
// The swatches for the colour named by `choosecolor`: the main palette on frame 2, the skin's on frame 3.
// While a finger is held on them, each tick gives the character the colour beneath it.

#include "dressup/editor_tables.h"
#include "state/game_root.h"

namespace marovelle {

class ColourBox : public GameClip {
public:
    explicit ColourBox(Place place);

    void open(const ColourTarget& target);

protected:
    void arrange() override;
};

// Whether the colour can be taken away, which hides its layer of the hair.
bool isRemovable(const ColourTarget& target);

}  // namespace marovelle
