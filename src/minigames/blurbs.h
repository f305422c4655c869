#pragma once
// What the player is told about each game, from assets/minigames/games.tsv.

#include <string>

namespace marovelle {

class Stage;

struct Blurb {
    std::string title;
    std::string story;
    std::string hint;
};

// Empty for a number that is no game.
Blurb blurbOf(Stage& stage, int game);

}  // namespace marovelle
