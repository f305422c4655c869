#pragma once
// The six ready-made layouts, `stage.once<Layouts>()`, and the casting of characters into their roles.

#include <array>
#include <vector>

#include "stage/table.h"
#include "state/game_root.h"

namespace marovelle {

constexpr int layoutCount = 6;

// The slot that plays each role.
using Cast = std::array<int, positionCount>;

struct Role {
    int slot;
    Point place;
    int size;
    int flip;
    int emote;
};

class Layouts {
public:
    explicit Layouts(const Device& device);

    std::vector<Role> roles(int layout, const Cast& cast) const;

private:
    Table table_;
};

Cast drawCast(Random& random);

// Clears the stage of characters and brings on these. Their lines, poses and the props stay as they are.
void randomship(GameRoot& root, const std::vector<Role>& roles);

}  // namespace marovelle
