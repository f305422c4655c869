#pragma once
// What can be done to whole parts of the skit. All hundred parts always exist, whatever the skit's length, so
// these move parts across its end freely. They change the skit in memory only.

#include "state/fields/skit_fields.h"

namespace marovelle {

constexpr int partsPerPage = 5;
constexpr int skitPageCount = skitPartCount / partsPerPage;
constexpr int leftSide = 1;
constexpr int rightSide = 2;
constexpr int nobody = 0;

// One side of one part.
struct Speaker {
    int side = leftSide;
    int part = 1;
};

// How much of the first part the others take over. Each level includes those before it.
enum class CopyLevel { speakers = 1, scenery, acting };

// The next part keeps its own lines, their colours and emotes, and what the eyes are doing.
void copyToNextPart(SkitFields& skit, int part);

// The later parts move up, and the last becomes blank.
void deletePart(SkitFields& skit, int part);

// The later parts move down, and the last is lost.
void insertPartAfter(SkitFields& skit, int part);

// Onto every other part within the skit's length, whose lines it empties.
void copyFirstPart(SkitFields& skit, CopyLevel level);

void newskit(SkitFields& skit);

// Fills the fields from which the player draws.
void putOnShow(SkitFields& skit, Index part);

}  // namespace marovelle
