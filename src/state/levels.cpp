/*
 * Turns friendship points into levels through one table of thresholds and bonuses. `updatelevel`
 * looks up each NPC's level, fills in the values for its progress bar and sums the player's level
 * in the same pass, from scratch, so calling it again changes nothing.
 */
#include "state/levels.h"

#include <array>

#include "state/game_root.h"

namespace marovelle {
namespace {

struct FriendLevel {
    int start;  // in points
    int bonus;  // to the player's level
};

constexpr std::array<FriendLevel, 20> friendshiplevels{{
    {0, 0},      {100, 0},     {300, 1},     {700, 1},     {1500, 1},    {3100, 1},    {6300, 1},
    {12700, 1},  {25500, 1},   {51100, 2},   {101100, 2},  {201100, 3},  {351100, 3},  {551100, 4},
    {851100, 4}, {1251100, 5}, {1751100, 5}, {2351100, 6}, {3101100, 6}, {4101100, 7},
}};
constexpr int topLevel = static_cast<int>(friendshiplevels.size());
constexpr int topBandSize = 99'999'999;  // the band has no end; this only fills its progress bar

const FriendLevel& row(int level) {
    return friendshiplevels[Index(level).offset()];
}

// 0 if the points lie in no band.
int levelFor(const Value& points) {
    int level = 0;
    // With 350 points the loop passes the starts 0, 100 and 300 and stops at 700, giving level 3.
    // The test against `topLevel` comes first because the table has no row after the last. Points
    // that are not a number fail the comparison at once and give 0.
    while (level < topLevel && points >= row(level + 1).start) {
        ++level;
    }
    return level;
}

}  // namespace

void updatelevel(GameRoot& root) {
    int playerLevel = 1;
    for (int npc = 1; npc <= npcCount; ++npc) {
        if (const int level = levelFor(root.xp[npc]); level > 0) {
            root.ulevel[npc] = level;
            root.xphigh[npc] = row(level).start;
            // At level 3 the band runs from 300 to 700, so 400 is stored.
            root.xpneed[npc] = level == topLevel ? topBandSize : row(level + 1).start - row(level).start;
        }
        // A level kept from before may come from a save, so it is checked before it picks a row.
        if (Index(root.ulevel[npc]).within(topLevel)) {
            playerLevel += row(root.ulevel[npc].integer()).bonus;
        }
        if (root.qc[npc] == Flag::on) {
            ++playerLevel;
        }
    }
    root.levelnum = playerLevel;
}

}  // namespace marovelle
