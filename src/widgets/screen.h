#pragma once
// Everything that one labelled frame of the root shows. The constructor lays the screen out and `enter()`
// is its entry script. Screens reach each other only by label: `root.stopAt("home")`.

#include "state/game_root.h"

namespace marovelle {

class ScreenClip : public GameClip {
public:
    using GameClip::GameClip;

    // A ban has begun. A screen that the banned may not use leaves for home here.
    virtual void leaveForBan() {}

    // The game has come back to the front with the music on.
    virtual void resumeMusic();
};

// Null only between two screens.
ScreenClip* currentScreen(const GameRoot& root);

// Sets the render quality from the option `lag`.
void applyQualityOption(GameRoot& root);

// Plays `fademe`, the fade over all screens, from its start.
void playScreenFade(GameRoot& root);

}  // namespace marovelle
