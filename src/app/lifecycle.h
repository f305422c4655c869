#pragma once
// Going to the background and coming back, and the device's back key.

namespace marovelle {

class GameRoot;

// Adds the listeners, and the exit dialog that the back key opens.
void watchLifecycle(GameRoot& root);

}  // namespace marovelle
