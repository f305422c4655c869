#pragma once
// The strip that shows the player's level, stamina and gems. It is not bound to those fields: whoever
// changes one calls `updatetop`.

#include "stage/text_field.h"
#include "state/game_root.h"
#include "widgets/meter.h"

namespace marovelle {

class TopBar : public GameClip {
public:
    // The stretch between the stamina and the gems, for a screen's own buttons.
    static constexpr Rect freeRoom{378, 5, 300, 37};

    explicit TopBar(Place place);
    void refresh();

private:
    Clip& backing_;
    Meter& stambar;
    TextField& lvlx;
    TextField& stamx;
    TextField& gemsx;
};

// On the screens that carry the bar: works out the stamina cap, cuts stamina back to it, and refreshes the
// bar.
void updatetop(GameRoot& root);

}  // namespace marovelle
