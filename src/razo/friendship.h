#pragma once
// The rules of making friends: what each action of the chat needs and costs, and what it earns.

#include "state/game_root.h"

namespace marovelle {

struct Price {
    int level;  // the friend level that opens the action
    int stamina;
};

constexpr Price talkPrice{1, 2};
constexpr Price askPrice{2, 3};
constexpr Price giftPrice{3, 5};
constexpr Price quizPrice{5, 50};

constexpr int gemsPerLevel = 10;
constexpr int firstStarLevel = 3;
constexpr int bestFriendLevel = 10;  // lights the last star and allows visits

// In the order of the frames of `lockx`.
enum class Lock { byLevel = 1, byStamina, open };

inline Lock lockOf(Price price, const Value& level, const Value& stamina) {
    return level < price.level ? Lock::byLevel : stamina < price.stamina ? Lock::byStamina : Lock::open;
}

struct GiftValue {
    int points;
    bool best;
};

// The favourite is a tile, the same on every page of the gift picker.
inline GiftValue giftvalue(int page, int tile, const Value& favourite) {
    constexpr int firstSixStarPage = 6;
    if (page >= firstSixStarPage) {
        return {500, true};
    }
    return favourite == tile ? GiftValue{20 * page, true} : GiftValue{10 * page, false};
}

inline std::string friendLevelText(const GameRoot& root, Index npc) {
    return "朋友 Lv." + root.ulevel[npc].text();
}

// How far the friendship has come toward its next level, from 0 to 1.
inline double friendProgress(const GameRoot& root, Index npc) {
    return (root.xp[npc].number() - root.xphigh[npc].number()) / root.xpneed[npc].number();
}

}  // namespace marovelle
