#pragma once
// From level 10 the home screen asks the player to rate the game. Choosing to pays 500 gems, once, when the
// game next comes back to the front. Frame 2 is the question and frame 3 the thanks.

#include "state/game_root.h"

namespace marovelle {

class RatingPrompt : public GameClip {
public:
    explicit RatingPrompt(Place place);

    // Asks, if it is time to.
    void arriveHome();
};

// Pays if the player has just been away rating, on whatever screen.
void payRatingReward(GameRoot& root);

}  // namespace marovelle
