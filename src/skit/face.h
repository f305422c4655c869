#pragma once
// The face that a part gives one of its speakers: where it is kept, the ready-made ones, and how the face
// editor's arrows step through it.

#include "figure/dressing.h"
#include "skit/part_list.h"
#include "stage/device.h"
#include "stage/table.h"

namespace marovelle {

// As eyes, eyebrows, mouth or blush: the character keeps its own.
constexpr int ownFeature = 0;

SkitFace faceOf(const SkitFields& skit, Speaker speaker);
void setFace(SkitFields& skit, Speaker speaker, const SkitFace& face);

// `step` is -1 or +1. Only the expressive eyes are offered.
int steppedEyes(int eyes, int step);

// Through the character's own and 1..`last`. Each arrow wraps only at the end it heads for.
int steppedFeature(int value, int step, int last);

// Going up never comes back to open eyes.
int steppedWink(int wink, int step);

// From assets/skit/faces.tsv: `stage.once<FacePresets>()`.
class FacePresets {
public:
    static constexpr int count = 25;

    explicit FacePresets(const Device& device);

    // The face with that preset's eyes, eyebrows, mouth and blush.
    SkitFace appliedTo(SkitFace face, int preset) const;

private:
    Table facepresets;
};

}  // namespace marovelle
