/*
 * Turns the score into a band number and works out speeds, spins and `difficulty` from that band,
 * by formula or by table. The pace functions read `scorex` afresh on each call and keep no state
 * of their own, so the only memory between calls is in the fields that a band leaves alone.
 */
#include "minigames/pace.h"

#include <algorithm>
#include <array>

#include "state/fields/minigame_fields.h"

namespace marovelle {
namespace {

int bandOfTens(const MinigameFields& fields, int lastBand) {
    return scoreBand(fields.scorex.integer(), 10, lastBand);
}

}  // namespace

// Rounds the division up, then clamps: with a width of 10, scores 0 to 10 give 1 and 11 gives 20 /
// 10 = 2. The lower clamp is what lifts a score of 0 to band 1.
int scoreBand(int score, int width, int lastBand) {
    return std::clamp((score + width - 1) / width, 1, lastBand);
}

void paceCatchGame(MinigameFields& fields) {
    const int band = bandOfTens(fields, 11);
    fields.difficulty = band;
    fields.duckspeed = 6 + band;
    fields.duckrotspeed = 12 + 3 * band;
    fields.nuggetdroptimercd = 17 - band;
    // Bands 1, 4, 7 and 10 set 30, 34, 38 and 42.
    if (band % 3 == 1) {
        fields.speed = 30 + 4 * (band / 3);
    }
}

void paceDuckDodge(MinigameFields& fields) {
    constexpr std::array spins{25, 28, 30, 32, 35, 38, 40, 42, 45, 50, 60};
    // The table's length is also the last band, so `band - 1` stays inside it.
    const int band = scoreBand(fields.scorex.integer(), 20, spins.size());
    fields.duckspeed = 7 + band;
    fields.duckrotspeed = spins[band - 1];
}

void paceNoteTiming(MinigameFields& fields) {
    const int score = fields.scorex.integer();
    if (score <= 10) {
        fields.speed = 13;
    } else if (score <= 200) {
        fields.speed = 18 + scoreBand(score, 10, 20);
    } else {
        // Picks up where the narrow bands end: 200 gives 18 + 20 = 38, 201 is in band 3 and gives
        // 40, and from 501 on it stays at 46.
        fields.speed = 34 + 2 * scoreBand(score, 100, 6);
    }
}

void paceFlyerGame(MinigameFields& fields) {
    constexpr int kept = 0;
    constexpr std::array speeds{10, 11, kept, 12, kept, 13, 14, kept, 15, kept, 16};
    const int band = bandOfTens(fields, speeds.size());
    fields.difficulty = std::min(band, 10);
    // A 0 in the table marks a band that leaves the speed as it was.
    if (speeds[band - 1] != kept) {
        fields.speed = speeds[band - 1];
    }
}

void paceBallKeeper(MinigameFields& fields) {
    const int band = bandOfTens(fields, 16);
    fields.speed = band;
    // Bands 1, 6, 11 and 16 set 25, 27, 29 and 31.
    if (band % 5 == 1) {
        fields.keeperspeed = 25 + 2 * (band / 5);
    }
}

void paceLaneRhythm(MinigameFields& fields) {
    constexpr int lastBand = 21;
    const int band = bandOfTens(fields, lastBand);
    fields.difficulty = band;
    // Band 21 is no multiple of 3 plus 1, so without the second test the last step, from 16 to 17,
    // would not happen.
    if (band % 3 == 1 || band == lastBand) {
        fields.speed = 10 + band / 3;
    }
}

void pacePopupWhack(MinigameFields& fields) {
    fields.difficulty = bandOfTens(fields, 21);
}

}  // namespace marovelle
