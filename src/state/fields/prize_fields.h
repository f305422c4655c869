#pragma once
// The collection of prizes, and the draw in progress.

#include "state/counts.h"
#include "state/field.h"

namespace marovelle {

constexpr int neverObtained = -1;
constexpr int bigDrawSize = 10;

struct PrizeFields : virtual FieldRegistry {
    FieldList c{this, "c#", prizeCount, neverObtained, SaveGroup::progress};  // how many are held
    FieldList giftname{this, "giftname#", prizeCount};

    Field vexlopick{this, "vexlopick", 1};
    Field sfxturn{this, "sfxturn"};
    Field max6stars{this, "max6stars", 40};

    // Without an index for a single draw, by draw for ten at once.
    FieldAndList rndrate{this, "rndrate", bigDrawSize};
    FieldAndList rnditem{this, "rnditem", bigDrawSize};
    FieldAndList enterrate{this, "enterrate", bigDrawSize};
};

}  // namespace marovelle
