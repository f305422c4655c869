#pragma once
// The whole game, put on a stage. The window and the development tools both start here.

#include <string_view>

namespace marovelle {

class GameRoot;
class Stage;

// Makes the root and boots it.
GameRoot& launchGame(Stage& stage);

// Runs an operation of the root that takes no arguments. False if there is none of that name.
bool callOperation(GameRoot& root, std::string_view name);

}  // namespace marovelle
