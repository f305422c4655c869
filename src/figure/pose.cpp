/*
 * Lists the numbers of a pose for gliding, and makes its mirror image.
 */
#include "figure/pose.h"

#include <utility>

namespace marovelle {

std::array<double*, Pose::channelCount> Pose::channels() {
    std::array<double*, channelCount> all{&shift, &lift, &seat,      &lean,   &roll, &stoop, &shrug,
                                          &tilt,  &nod,  &lookAside, &lookUp, &aim,  &wind,  &flap};
    // The 14 body values stand first, and the 16 of the limbs fill the places from 29 down to 14.
    std::size_t next = channelCount;
    for (Limb* limb : {&arms[0], &arms[1], &legs[0], &legs[1]}) {
        for (double* value : {&limb->swing, &limb->bend, &limb->upperLength, &limb->lowerLength}) {
            all[--next] = value;
        }
    }
    return all;
}

Pose Pose::mirrored() const {
    Pose other = *this;
    // Limb angles count away from the body, so swapping the sides is enough for them.
    std::swap(other.arms[0], other.arms[1]);
    std::swap(other.legs[0], other.legs[1]);
    for (double* value :
         {&other.shift, &other.lean, &other.roll, &other.tilt, &other.lookAside, &other.aim, &other.wind}) {
        *value = -*value;
    }
    return other;
}

}  // namespace marovelle
