#pragma once
// The gems that a score earns. Each game has eight tiers, and the bonus game pays double.

namespace marovelle {

struct MinigameFields;

constexpr int tierCount = 8;

int tierPrize(int tier, bool doubled);

// Fixes `scoreneed` and `gamegemprize` for every run of `minigame` until this is called again.
void choosePrizeTiers(MinigameFields& fields);

// The prize of the highest tier that `scorex` has reached.
int gemsEarned(const MinigameFields& fields);

bool isBonusGame(const MinigameFields& fields);

}  // namespace marovelle
