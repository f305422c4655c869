#pragma once
// Every stance and animated pose, laid end to end as the frames of the figure: `stage.once<PoseBook>()`.
// A stance value is a still frame up to 300, and 300 plus the number of an animated pose above that.

#include <map>
#include <string>

#include "figure/routine.h"
#include "figure/skeleton.h"
#include "stage/device.h"

namespace marovelle {

constexpr int stillStanceCount = 264;
constexpr int animatedPoseCount = 120;
constexpr int animatedStanceBase = 300;

constexpr int headCloseUpFrame = 265;
constexpr int faceCloseUpFrame = 266;
constexpr int firstAnimatedFrame = 287;

class PoseBook {
public:
    struct Run {
        int number;
        int first;
        Routine routine;

        int last() const { return first + routine.frames - 1; }
        int loopStart() const { return first + routine.loopFrame(); }
    };

    explicit PoseBook(const Device& device);

    const std::vector<Run>& runs() const { return runs_; }

    // Null for a frame outside the animated poses.
    const Run* runAt(int frame) const;

    // The default stance for a frame that has no other.
    Skeleton skeletonAt(int frame) const;

    // Empty for a value that is no stance.
    std::string nameOf(int stance) const;

private:
    std::map<int, Routine> stances_;
    std::vector<Run> runs_;
};

}  // namespace marovelle
