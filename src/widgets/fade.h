#pragma once
// A veil over the whole stage that lifts from a new screen or falls on an old one. It shows nothing on
// frame 1 and lets every tap through.

#include "stage/shape.h"

namespace marovelle {

class Fade : public Clip {
public:
    enum class Way {
        lifts,  // opaque on frame 2, the label "start"; clear by its last frame; then back to rest on 1
        falls   // opaque on its last frame, where it stays
    };

    explicit Fade(Place place, Way way = Way::lifts, int frames = 9);

protected:
    void arrange() override;

private:
    Way way_;
    int frames_;
    Shape& veil_;
};

}  // namespace marovelle
