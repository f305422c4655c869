#pragma once
// The chances and prices of the prize machine. Every draw stands alone: there is no pity rule, and repeats
// are allowed.

#include <array>

namespace marovelle {

class GameRoot;
class Random;

constexpr int singleDrawPrice = 5;
constexpr int tenDrawPrice = 50;

// The values of `vexlopick`.
enum class DrawKind { single = 1, ten };

struct Band {
    int percent;
    int firstItem;
    int items;
};

// By stars, from one to six.
constexpr std::array<Band, 6> drawrates{
    {{28, 1, 20}, {25, 21, 20}, {22, 41, 20}, {15, 61, 20}, {8, 81, 20}, {2, 101, 40}}};
constexpr int mostStars = drawrates.size();

struct Prize {
    int roll;  // 1..100
    int stars;
    int item;
};

int starsOfRoll(int roll);
int starsOfItem(int item);
Prize rollPrize(Random& random);

// One more of the item, and its stars as stamina.
void collect(GameRoot& root, const Prize& prize);

}  // namespace marovelle
