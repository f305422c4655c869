/*
 * Carries a speaker's face between the skit's grids and a SkitFace, and works out which number
 * follows when a feature is stepped. The step functions change nothing themselves; ownFeature is a
 * stop on their way round, between the last number and the first.
 */
#include "skit/face.h"

namespace marovelle {

SkitFace faceOf(const SkitFields& skit, Speaker speaker) {
    const auto read = [speaker](const FieldGrid& field) {
        return field(speaker.side, speaker.part).integer();
    };
    return {.eyes = read(skit.skiteyesm),
            .eyebrows = read(skit.skiteyebrowsm),
            .mouth = read(skit.skitmouthm),
            .blush = read(skit.skitblushm),
            .wink = read(skit.skitwinkm),
            .cam = read(skit.skitcamm),
            .high = read(skit.skithighm)};
}

// Writes all seven numbers, so to change one feature start from the result of faceOf.
void setFace(SkitFields& skit, Speaker speaker, const SkitFace& face) {
    const auto [side, part] = speaker;
    skit.skiteyesm(side, part) = face.eyes;
    skit.skiteyebrowsm(side, part) = face.eyebrows;
    skit.skitmouthm(side, part) = face.mouth;
    skit.skitblushm(side, part) = face.blush;
    skit.skitwinkm(side, part) = face.wink;
    skit.skitcamm(side, part) = face.cam;
    skit.skithighm(side, part) = face.high;
}

int steppedEyes(int eyes, int step) {
    constexpr int first = 31;
    constexpr int last = 60;
    const int next = eyes + step;
    // The numbers 1 to 30 are passed over. Stepping back from 31 gives 30 and so ownFeature; a
    // face that already holds 12 goes on to 31 or back to ownFeature.
    if (next >= 1 && next < first) {
        return step > 0 ? first : ownFeature;
    }
    if (step > 0) {
        return next > last ? ownFeature : next;
    }
    return next < 1 ? last : next;
}

int steppedFeature(int value, int step, int last) {
    const int next = value + step;
    if (step > 0) {
        return next > last ? ownFeature : next;
    }
    // Only a step back from ownFeature gets below it, and goes round to the last number.
    return next < ownFeature ? last : next;
}

int steppedWink(int wink, int step) {
    constexpr int last = 10;
    // Going forward, 10 leads straight to 1 and passes over ownFeature, which can still be reached
    // by stepping back.
    return step > 0 && wink >= last ? 1 : steppedFeature(wink, step, last);
}

FacePresets::FacePresets(const Device& device)
    : facepresets(Table::load("skit/faces.tsv", device.assets, device.messages)) {}

SkitFace FacePresets::appliedTo(SkitFace face, int preset) const {
    // A preset leaves wink, cam and high as they were, and an unknown one returns the face
    // unchanged.
    if (const Table::Row* row = facepresets.find(preset)) {
        face.eyes = row->integer("eyes");
        face.eyebrows = row->integer("eyebrows");
        face.mouth = row->integer("mouth");
        face.blush = row->integer("blush");
    }
    return face;
}

}  // namespace marovelle
