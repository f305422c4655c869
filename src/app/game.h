#pragma once
// Starts the game on a stage. Whoever owns the stage then gives it ticks, fingers and keys.

#include <string_view>

namespace marovelle {

class GameRoot;
class Stage;

// Makes the root, with every screen and what lies over them all, and begins the opening.
GameRoot& launchGame(Stage& stage);

// Runs a root operation by its name, for scripts. False if there is none of that name.
bool callOperation(GameRoot& root, std::string_view name);

}  // namespace marovelle
