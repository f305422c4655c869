#pragma once
// Works out where a pose puts every joint. The body is stood on the ground, whatever touches it first, and
// skirts, hair, cape, tail and wings follow by themselves.

#include <array>

#include "figure/pose.h"
#include "stage/geometry.h"

namespace marovelle {

class Clip;

// Takes artwork from its place at rest to its place in a pose: `pivot` goes to `at`.
struct Bone {
    Point pivot = {};
    Point at = {};
    double angle = 0;
    double scaleX = 1;
    double scaleY = 1;

    Point map(Point rest) const { return Matrix::placing(at, scaleX, scaleY, angle).map(rest - pivot); }
    void carry(Clip& clip) const;
};

struct LimbBones {
    Bone upper;
    Bone lower;
};

struct Skeleton {
    Pose pose;
    Bone torso;
    Bone head;  // from the neck, as are the head's own coordinates
    std::array<LimbBones, 2> arms;
    std::array<LimbBones, 2> legs;
    Bone weapon;
    Bone shield;
    Bone cape;
    Bone tail;
    Bone shadow;

    // These move within the torso or the head.
    Bone skirt;
    Bone wing;
    Bone hair;
    Bone ponytail;
};

// Loose things trail toward where the body was `earlier`. `phase` counts the loops of an animation.
Skeleton solve(const Pose& pose, const Pose& earlier, double phase);

// Poses are worked out facing left, the side on which limbs are drawn, and the figure stands facing right.
// Only what has a side is mirrored: heads and clothes keep their partings and their light.
Skeleton facingRight(Skeleton body);

}  // namespace marovelle
