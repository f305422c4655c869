/*
 * Draws a prize in two steps, first its stars by chance and then an item evenly from that band.
 */
#include "prize/draw_rules.h"

#include <algorithm>

#include "state/game_root.h"

namespace marovelle {

// Takes each band's share off until nothing is left: 54 goes to 26, 1 and -21, which makes three
// stars, while 53 stops at two.
int starsOfRoll(int roll) {
    int stars = 0;
    for (const Band& band : drawrates) {
        ++stars;
        roll -= band.percent;
        if (roll <= 0) {
            break;
        }
    }
    return stars;
}

// Counts the bands that begin at or before the item: for 45 those at 1, 21 and 41, so three.
int starsOfItem(int item) {
    return static_cast<int>(
        std::ranges::count_if(drawrates, [&](const Band& band) { return band.firstItem <= item; }));
}

Prize rollPrize(Random& random) {
    const int roll = random.between(1, 100);
    const int stars = starsOfRoll(roll);
    const Band& band = drawrates[static_cast<std::size_t>(stars - 1)];
    return {roll, stars, random.between(band.firstItem, band.firstItem + band.items - 1)};
}

void collect(GameRoot& root, const Prize& prize) {
    Value& held = root.c[prize.item];
    // A negative count means never won, so the first one sets it to 1 instead of adding.
    held = held >= 0 ? held.number() + 1 : 1;
    root.staminax += prize.stars;
}

}  // namespace marovelle
