#pragma once
// One attitude of the body, as an animator sets it: angles in degrees and lengths as fractions.
// `assets/poses/README.md` explains every value.

#include <array>
#include <string_view>

namespace marovelle {

enum class Hand { rest, fist, open, point, peace, thumb };
constexpr std::array<std::string_view, 6> handNames{"rest", "fist", "open", "point", "peace", "thumb"};

enum class Depth { behind, usual, over };

// An arm or a leg: two bones, with angles that count away from the body.
struct Limb {
    double swing = 0;
    double bend = 0;
    double upperLength = 1;  // less than 1 when it points at the viewer
    double lowerLength = 1;
    Depth depth = Depth::usual;
    Hand hand = Hand::rest;
    bool toesIn = false;
};

// Sideways values count toward the left of the picture, the way the figure faces.
struct Pose {
    std::array<Limb, 2> arms;
    std::array<Limb, 2> legs;
    double shift = 0;
    double lift = 0;
    double seat = 0;
    double lean = 0;
    double roll = 0;
    double stoop = 0;
    double shrug = 0;
    double tilt = 0;
    double nod = 0;
    double lookAside = 0;
    double lookUp = 0;
    double aim = 0;
    double wind = 0;
    double flap = 0;
    bool aimed = false;
    bool sideOn = false;
    bool rooted = false;

    static constexpr std::size_t channelCount = 30;

    // The values that glide from one key of an animation to the next.
    std::array<double*, channelCount> channels();

    Pose mirrored() const;
};

}  // namespace marovelle
