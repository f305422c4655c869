#pragma once
// A clip whose frames are worked out rather than drawn, and the curves that make its motion pleasant.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "stage/clip.h"

namespace marovelle {

// 0 up to frame `first`, 1 from frame `last` on, and even steps between.
inline double progress(double frame, double first, double last) {
    return std::clamp((frame - first) / (last - first), 0.0, 1.0);
}

inline double easeIn(double t) {
    return t * t;
}

inline double easeOut(double t) {
    return 1 - (1 - t) * (1 - t);
}

inline double easeInOut(double t) {
    return t * t * (3 - 2 * t);
}

// Goes a little past 1 and settles back, like something popping up.
inline double overshoot(double t) {
    const double left = t - 1;
    return 1 + left * left * (2.7 * left + 1.7);
}

// Swings between -1 and 1, once for each whole `turns`.
inline double wave(double turns) {
    return std::sin(2 * std::numbers::pi * turns);
}

class Animation : public Clip {
public:
    Animation(Place place, int frames) : Clip(std::move(place)) { setLength(frames); }

    // `layout` sets up the children for a frame. It is called now and on every change of frame.
    void animate(std::function<void(int frame)> layout) {
        layout_ = std::move(layout);
        arrange();
    }

protected:
    void arrange() override {
        if (layout_) {
            layout_(frame());
        }
    }

private:
    std::function<void(int frame)> layout_;
};

}  // namespace marovelle
