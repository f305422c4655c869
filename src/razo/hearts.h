#pragma once
// The celebration of a new friend level: hearts rise round the friend, under a banner with the gems paid.
// It shows nothing on frame 1 and takes no taps.

#include "stage/animation.h"
#include "stage/text_field.h"

namespace marovelle {

class Hearts : public Animation {
public:
    // The friend stands at this x.
    Hearts(Place place, double x);

    void celebrate(int getgems);

private:
    TextField* gemsx;
};

}  // namespace marovelle
