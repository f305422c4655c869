#pragma once
// A named run of key poses that loops. A still stance is a routine of one key.

#include <string>
#include <vector>

#include "figure/pose.h"

namespace marovelle {

struct Routine {
    struct Key {
        Pose pose;
        double beats = 1;  // until the next key
    };

    std::string name;
    std::vector<Key> keys;
    int frames = 1;           // the last is the start of the loop again
    std::size_t loopKey = 0;  // the keys before this play only once
    double spins = 0;         // whole turns of the body in one loop
    double twirls = 0;        // and of the weapon

    // Counted from 0.
    int loopFrame() const;

    // Passes through every key without overshooting it, and comes to rest only where a value turns back.
    Pose at(int frame) const;
};

}  // namespace marovelle
