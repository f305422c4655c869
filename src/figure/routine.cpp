/*
 * Turns key poses timed in beats into the pose for a given frame. `at` converts the frame to
 * beats, with `loopFrame` parting the lead-in from the loop, then finds the key it has reached and
 * blends it with the next. The keys on either side of those two set the speeds, and past the last
 * key it wraps to `loopKey`.
 */
#include "figure/routine.h"

#include <algorithm>
#include <cmath>

namespace marovelle {
namespace {

double beatsBefore(const std::vector<Routine::Key>& keys, std::size_t end) {
    double beats = 0;
    for (std::size_t i = 0; i < end; ++i) {
        beats += keys[i].beats;
    }
    return beats;
}

// The speed at a key, from the mean speeds before and after it.
double speedBetween(double before, double after) {
    // The harmonic mean stays under twice the slower speed, which prevents overshooting: 2 and 6
    // give 3, not 4.
    return before * after > 0 ? 2 * before * after / (before + after) : 0;
}

// A tightly bent elbow reaches the other side by folding, not by straightening first.
void foldElbowsLike(const Pose& model, Pose& pose) {
    for (std::size_t i = 0; i < pose.arms.size(); ++i) {
        const double turn = pose.arms[i].bend - model.arms[i].bend;
        // Bends of -130 and 130 lie 260 apart, so 130 becomes -230, which is 100 away.
        if (std::abs(turn) > 200) {
            pose.arms[i].bend -= std::copysign(360, turn);
        }
    }
}

}  // namespace

// The cap at `frames - 2` leaves the loop at least one step, so `at` does not divide by zero.
int Routine::loopFrame() const {
    return loopKey == 0
               ? 0
               : std::min(frames - 2, static_cast<int>(std::lround((frames - 1) * beatsBefore(keys, loopKey) /
                                                                   beatsBefore(keys, keys.size()))));
}

Pose Routine::at(int frame) const {
    if (keys.size() < 2 || frames < 2) {
        return keys.empty() ? Pose{} : keys.front().pose;
    }
    const double leadIn = beatsBefore(keys, loopKey);
    const int start = loopFrame();
    const double round = static_cast<double>(frame - start) / (frames - 1 - start);
    double beat =
        frame < start ? leadIn * frame / start : leadIn + (beatsBefore(keys, keys.size()) - leadIn) * round;

    std::size_t index = 0;
    while (index + 1 < keys.size() && beat >= keys[index].beats) {
        beat -= keys[index++].beats;
    }
    const auto after = [&](std::size_t key) { return key + 1 < keys.size() ? key + 1 : loopKey; };
    // The first key of a lead-in is its own predecessor, so it starts from rest.
    const std::size_t before = index == loopKey ? keys.size() - 1 : std::max<std::size_t>(index, 1) - 1;
    std::array<Key, 4> near{keys[before], keys[index], keys[after(index)], keys[after(after(index))]};
    foldElbowsLike(near[1].pose, near[0].pose);
    // `near[2]` has to be folded before `near[3]` is measured against it.
    foldElbowsLike(near[1].pose, near[2].pose);
    foldElbowsLike(near[2].pose, near[3].pose);
    const std::array values{near[0].pose.channels(), near[1].pose.channels(), near[2].pose.channels(),
                            near[3].pose.channels()};

    const double span = near[1].beats;
    const double t = beat / span;
    Pose pose = near[t < 0.5 ? 1 : 2].pose;
    const auto blended = pose.channels();
    for (std::size_t i = 0; i < blended.size(); ++i) {
        const auto speed = [&](std::size_t from) {
            return (*values[from + 1][i] - *values[from][i]) / near[from].beats;
        };
        // Speeds are per beat while `t` covers the whole span: 30 a beat over 2 beats is a slope
        // of 60.
        const double leaving = speedBetween(speed(0), speed(1)) * span;
        const double arriving = speedBetween(speed(1), speed(2)) * span;
        *blended[i] = std::lerp(*values[1][i], *values[2][i], t * t * (3 - 2 * t)) +
                      t * (1 - t) * (leaving * (1 - t) - arriving * t);
    }
    // `round` is negative during the lead-in, hence no turning there.
    pose.roll += 360 * spins * std::max(round, 0.0);
    pose.aim += 360 * twirls * std::max(round, 0.0);
    return pose;
}

}  // namespace marovelle
