/*
 * Holds one constant row for each part and answers questions about it: which numbers it offers,
 * and which row belongs to a part or a name. `infoOf` indexes the table by the value of the enum
 * while `partNamed` searches it, and both hand out places in the table itself, which last as long
 * as the program.
 */
#include "figure/parts.h"

#include <algorithm>

namespace marovelle {
namespace {

using enum Attribute;

// The rows must stand in the order of `Part`, as `infoOf` would otherwise return another part's
// row without any error. The colour attributes at the end are given just for the rows with
// `Colouring::own`.
constexpr std::array<PartInfo, partCount> table{{
    {Part::fronthair, "fronthair", fronthair, 155, 309, true, Colouring::hair, {-72, -292, 144, 144}},
    {Part::rearhair, "rearhair", rearhair, 127, 264, true, Colouring::hair, {-78, -296, 156, 156}},
    {Part::backhair, "backhair", backhair, 83, 0, true, Colouring::hair, {}},
    {Part::ponytail, "ponytail", ponytail, 69, 0, true, Colouring::hair, {}},
    {Part::ahoge, "ahoge", ahoge, 47, 0, true, Colouring::hair, {}},
    {Part::eyes, "eyes", eyes, 92, 0, false, Colouring::eye, {-50, -216, 100, 46}},
    {Part::pupil, "pupil", pupil, 60, 0, true, Colouring::pupil, {-52, -216, 48, 46}},
    {Part::eyebrows, "eyebrows", eyebrows, 61, 0, true, Colouring::hair, {-44, -234, 88, 26}},
    {Part::mouth, "mouth", mouth, 202, 0, true, Colouring::fixed, {-17, -178, 34, 26}},
    {Part::blush, "blush", blush, 10, 0, true, Colouring::fixed, {}},
    {Part::glasses, "glasses", glasses, 52, 0, true, Colouring::own, {}, glassescolor, glassescoloralt},
    {Part::accessory,
     "accessory",
     accessory,
     104,
     0,
     true,
     Colouring::own,
     {},
     accessorycolor,
     accessorycoloralt},
    {Part::hat, "hat", hat, 117, 0, true, Colouring::own, {}, hatcolor, hatcoloralt},
    {Part::other, "other", other, 38, 0, true, Colouring::own, {}, othercolor, othercoloralt},
    {Part::shirt, "shirt", shirt, 100, 0, false, Colouring::own, {}, shirtcolor, shirtcoloralt},
    {Part::sleeves, "sleeves", sleeves, 67, 0, true, Colouring::own, {}, sleevescolor, sleevescoloralt},
    {Part::pants, "pants", pants, 54, 0, false, Colouring::own, {}, pantscolor, pantscoloralt},
    {Part::belt, "belt", belt, 66, 0, true, Colouring::own, {}, beltcolor, beltcoloralt},
    {Part::gloves, "gloves", gloves, 36, 0, true, Colouring::own, {}, glovescolor, glovescoloralt},
    {Part::shoes, "shoes", shoes, 55, 0, true, Colouring::own, {}, shoescolor, shoescoloralt},
    {Part::cape, "cape", cape, 40, 0, true, Colouring::own, {}, capecolor, capecoloralt},
    {Part::scarf, "scarf", scarf, 76, 0, true, Colouring::own, {}, scarfcolor, scarfcoloralt},
    {Part::wings, "wings", wings, 31, 0, true, Colouring::own, {}, wingscolor, wingscoloralt},
    {Part::tail, "tail", tail, 65, 0, true, Colouring::own, {}, tailcolor, tailcoloralt},
    {Part::weapon, "weapon", weapon, 188, 0, true, Colouring::own, {}, weaponcolor, weaponcoloralt},
    {Part::backweapon,
     "backweapon",
     backweapon,
     188,
     0,
     true,
     Colouring::own,
     {},
     backweaponcolor,
     backweaponcoloralt},
    {Part::shield, "shield", shield, 25, 0, true, Colouring::own, {}, shieldcolor, shieldcoloralt},
}};

}  // namespace

bool PartInfo::offers(int number) const {
    // Front hair offers 0 to 155 and 201 to 309, so 156 is refused. Where `lastBoys` is 0 the
    // second range is empty, since no number is both at least 201 and at most 0.
    return (number >= (optional ? notWorn : 1) && number <= last) ||
           (number >= firstBoysHair && number <= lastBoys);
}

std::vector<int> PartInfo::numbers() const {
    std::vector<int> offered;
    // Starts at 1 to leave out `notWorn`, and walks through the gap between the ranges: front hair
    // gives 155 and 109 numbers, 264 in all.
    for (int number = 1; number <= std::max(last, lastBoys); ++number) {
        if (offers(number)) {
            offered.push_back(number);
        }
    }
    return offered;
}

const std::array<PartInfo, partCount>& allParts() {
    return table;
}

const PartInfo& infoOf(Part part) {
    // Throws `std::out_of_range` for a value cast from beyond the enum.
    return table.at(static_cast<std::size_t>(part));
}

const PartInfo* partNamed(std::string_view name) {
    // The match is exact, capitals included.
    const auto found = std::ranges::find(table, name, &PartInfo::name);
    return found == table.end() ? nullptr : &*found;
}

}  // namespace marovelle
