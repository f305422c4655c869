#pragma once
// Where the joints of the figure lie at rest, which is also how all its artwork is drawn: origin between the
// feet, limbs hanging straight. Only the limbs on the left of the picture are given; the others mirror them.

#include "stage/geometry.h"

namespace marovelle::rig {

constexpr Point headCentre{0, -213};
constexpr Point neck{0, -150};
constexpr Point collar{0, -146};
constexpr Point shoulder{-22, -138};
constexpr Point elbow{-22, -111};
constexpr Point grip{-22, -84};
constexpr Point wingRoot{-8, -126};
constexpr Point back{0, -116};
constexpr Point waist{0, -102};
constexpr Point tailRoot{0, -88};
constexpr Point pelvis{0, -84};
constexpr Point hip{-12, -84};
constexpr Point knee{-12, -46};
constexpr Point heel{-5, 0};
constexpr Point toe{-23, 0};

constexpr double headRadius = 62;
constexpr double armBone = elbow.y - shoulder.y;

}  // namespace marovelle::rig
