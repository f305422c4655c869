/*
 * Reads the stances and animations once, gives each animation its own stretch of frames, and turns
 * a frame number into a solved skeleton. A frame outside the animations is looked up as a stance.
 */
#include "figure/pose_book.h"

#include <algorithm>

#include "figure/pose_reader.h"

namespace marovelle {

PoseBook::PoseBook(const Device& device) {
    PoseReader reader(device.messages);
    const auto read = [&](const std::string& file) {
        return reader.read(file, device.assets.read(file).value_or(""));
    };
    // Read first and for its definitions alone, which stay in the reader for the next two files.
    read("poses/limbs.txt");
    stances_ = read("poses/stances.txt");
    int first = firstAnimatedFrame;
    for (auto& [number, routine] : read("poses/animations.txt")) {
        routine.frames = std::max(routine.frames, 2);
        // A run of 40 frames from 287 ends at 326, and the next starts at 327. This rising order
        // is what the binary search in `runAt` needs.
        first = runs_.emplace_back(Run{number, first, std::move(routine)}).last() + 1;
    }
}

const PoseBook::Run* PoseBook::runAt(int frame) const {
    const auto run = std::ranges::lower_bound(runs_, frame, {}, &Run::last);
    return run != runs_.end() && frame >= run->first ? &*run : nullptr;
}

Skeleton PoseBook::skeletonAt(int frame) const {
    if (const Run* run = runAt(frame)) {
        constexpr int lag = 3;
        const Routine& routine = run->routine;
        const int now = frame - run->first;
        const int start = routine.loopFrame();
        const int period = routine.frames - 1 - start;
        // Goes back 3 frames, wrapping inside the loop without a negative remainder. With a start
        // of 10 and a period of 20, frame 11 gives 10 + (1 + 57) % 20 = 28.
        const int earlier =
            now < start ? std::max(now - lag, 0) : start + (now - start + lag * (period - 1)) % period;
        return solve(routine.at(now), routine.at(earlier), static_cast<double>(now - start) / period);
    }
    const auto stance = stances_.contains(frame) ? stances_.find(frame) : stances_.begin();
    const Pose pose = stance == stances_.end() ? Pose{} : stance->second.at(0);
    return solve(pose, pose, 0);
}

std::string PoseBook::nameOf(int stance) const {
    if (stance > animatedStanceBase) {
        const auto run = std::ranges::find(runs_, stance - animatedStanceBase, &Run::number);
        return run == runs_.end() ? "" : run->routine.name;
    }
    return stances_.contains(stance) ? stances_.at(stance).name : "";
}

}  // namespace marovelle
