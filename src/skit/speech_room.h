#pragma once
// Keeps the lines of a part readable. A bubble follows its speaker's head and size, which alone would make it
// tiny in a far shot, push it off the stage in a close-up and tilt it with a leaning speaker.

#include <vector>

#include "figure/figure.h"

namespace marovelle {

// Stands each figure's name tag and bubble upright, at a size fit to read, on the stage and clear of the
// other's. The figures are posed and dressed, each in a container whose parent has the stage's units.
void makeRoomForSpeech(const std::vector<Figure*>& figures);

}  // namespace marovelle
