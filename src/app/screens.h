#pragma once

namespace marovelle {

class GameRoot;

// Gives the root its labelled frames, one for each screen.
void placeScreens(GameRoot& root);

}  // namespace marovelle
