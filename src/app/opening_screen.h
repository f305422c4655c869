#pragma once
// What a launch begins with: a wardrobe bursts open and the logo rises from it. A tap skips to the end, and
// the game is loaded on the tick after that.

#include "widgets/screen.h"

namespace marovelle {

class OpeningScreen : public ScreenClip {
public:
    explicit OpeningScreen(Place place);

protected:
    void enter() override;
};

}  // namespace marovelle
