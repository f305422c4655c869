#pragma once
// A hole with a rabbit in it. The label "popup" leaves the rabbit up; "catch", "late" and "miss" each play
// out and come back to the empty hole.

#include "minigames/feedback.h"

namespace marovelle {

class Burrow : public Clip {
public:
    static constexpr int rabbitCount = 5;

    Burrow(Place place, Point mouth);

    // Brings up rabbit 1 to 5.
    void popUp(int rabbit);

protected:
    void arrange() override;

private:
    class Rabbit;

    Clip& window_;
    Rabbit& bunny;
    Sparks& hearts_;
    Sparks& dust_;
    Picture& cross_;
};

}  // namespace marovelle
