#pragma once
// The page before a game: its story, the best score and the prize tiers, which it fixes for the runs to come.

#include "widgets/screen.h"

namespace marovelle {

class IntroScreen : public ScreenClip {
public:
    explicit IntroScreen(Place place);

protected:
    void enter() override;

private:
    class Card;

    Card* miniopen;
};

}  // namespace marovelle
