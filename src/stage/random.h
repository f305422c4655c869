#pragma once
// The game's one source of chance. The same seed gives the same run on every machine.

#include <cstdint>

#include "stage/device.h"

namespace marovelle {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // Uniform in [0, 1).
    double unit() {
        std::uint64_t bits = state_ += 0x9E3779B97F4A7C15;
        bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9;
        bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EB;
        return static_cast<double>((bits ^ (bits >> 31)) >> 11) * 0x1p-53;
    }

    // Uniform over first..last, both included.
    int between(int first, int last) { return first + static_cast<int>(unit() * (last - first + 1)); }

private:
    std::uint64_t state_;
};

// Secure chance taken from the game's seeded chance, in the same order, for replays and tests.
class SeededSecureRandom final : public SecureRandom {
public:
    explicit SeededSecureRandom(Random& random) : random_(random) {}

    int between(int first, int last) override { return random_.between(first, last); }

private:
    Random& random_;
};

}  // namespace marovelle
