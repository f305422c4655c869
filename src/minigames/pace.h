#pragma once
// How each game quickens with `scorex`. Scores fall into bands, and these set a game's fields for the band
// that the score is in. Some speeds are set only by certain bands and carry over through those between.

namespace marovelle {

struct MinigameFields;

// 1 for scores up to `width`, 2 for the next `width`, and so on up to `lastBand`.
int scoreBand(int score, int width, int lastBand);

void paceCatchGame(MinigameFields& fields);
void paceDuckDodge(MinigameFields& fields);
void paceNoteTiming(MinigameFields& fields);
void paceFlyerGame(MinigameFields& fields);
void paceBallKeeper(MinigameFields& fields);
void paceLaneRhythm(MinigameFields& fields);
void pacePopupWhack(MinigameFields& fields);

}  // namespace marovelle
