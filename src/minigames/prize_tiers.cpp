/*
 * Copies a game's thresholds and prizes into the run's fields, from which the gems are later read.
 * `choosePrizeTiers` must therefore run before `gemsEarned`, and a later change of `bonusgame`
 * leaves the prizes already set as they are.
 */
#include "minigames/prize_tiers.h"

#include <array>

#include "state/fields/minigame_fields.h"

namespace marovelle {
namespace {

using TierRow = std::array<int, tierCount>;

TierRow thresholdsOf(int game) {
    switch (game) {
        case 1:
        case 2:
        case 6:
            return {10, 25, 40, 60, 80, 100, 150, 250};
        case 5:
            return {10, 30, 50, 75, 100, 150, 200, 500};
        default:
            return {20, 40, 75, 100, 150, 250, 500, 1000};
    }
}

}  // namespace

int tierPrize(int tier, bool doubled) {
    // Tiers count from 1, and `at` throws for one outside 1 to 8. Tier 3 pays 10, or 20 when
    // doubled.
    constexpr TierRow prizes{2, 5, 10, 20, 30, 40, 50, 100};
    return prizes.at(tier - 1) * (doubled ? 2 : 1);
}

void choosePrizeTiers(MinigameFields& fields) {
    const TierRow thresholds = thresholdsOf(fields.minigame.integer());
    for (int tier = 1; tier <= tierCount; ++tier) {
        fields.scoreneed[tier] = thresholds[tier - 1];
        fields.gamegemprize[tier] = tierPrize(tier, isBonusGame(fields));
    }
}

int gemsEarned(const MinigameFields& fields) {
    // Thresholds rise with the tier, so the first match from the top is the highest reached: in
    // game 1 a score of 65 misses 80, meets 60 and earns tier 4's 20 gems.
    for (int tier = tierCount; tier >= 1; --tier) {
        if (fields.scorex >= fields.scoreneed[tier]) {
            return fields.gamegemprize[tier].integer();
        }
    }
    return 0;
}

bool isBonusGame(const MinigameFields& fields) {
    return fields.minigame == fields.bonusgame;
}

}  // namespace marovelle
