#include "figure/parts.h"

#include <algorithm>

namespace marovelle {
namespace {

constexpr std::array<PartInfo, partCount> table{{
    {Part::fronthair, "fronthair", 155, 309, true, Colouring::hair, {-85, -312, 170, 170}},
    {Part::rearhair, "rearhair", 127, 264, true, Colouring::hair, {-95, -315, 190, 190}},
    {Part::backhair, "backhair", 83, 0, true, Colouring::hair, {-125, -295, 250, 250}},
    {Part::ponytail, "ponytail", 69, 0, true, Colouring::hair, {-135, -330, 270, 270}},
    {Part::ahoge, "ahoge", 47, 0, true, Colouring::hair, {-50, -350, 100, 100}},
    {Part::eyes, "eyes", 92, 0, false, Colouring::eye, {-56, -222, 112, 60}},
    {Part::pupil, "pupil", 60, 0, true, Colouring::pupil, {-52, -216, 48, 46}},
    {Part::eyebrows, "eyebrows", 61, 0, true, Colouring::hair, {-52, -242, 104, 44}},
    {Part::mouth, "mouth", 202, 0, true, Colouring::fixed, {-22, -184, 44, 38}},
    {Part::blush, "blush", 10, 0, true, Colouring::fixed, {-64, -236, 128, 90}},
    {Part::glasses, "glasses", 52, 0, true, Colouring::own, {}},
    {Part::accessory, "accessory", 104, 0, true, Colouring::own, {}},
    {Part::hat, "hat", 117, 0, true, Colouring::own, {}},
    {Part::other, "other", 38, 0, true, Colouring::own, {}},
    {Part::shirt, "shirt", 100, 0, false, Colouring::own, {}},
    {Part::sleeves, "sleeves", 67, 0, true, Colouring::own, {}},
    {Part::pants, "pants", 54, 0, false, Colouring::own, {}},
    {Part::belt, "belt", 66, 0, true, Colouring::own, {}},
    {Part::gloves, "gloves", 36, 0, true, Colouring::own, {}},
    {Part::shoes, "shoes", 55, 0, true, Colouring::own, {}},
    {Part::cape, "cape", 40, 0, true, Colouring::own, {}},
    {Part::scarf, "scarf", 76, 0, true, Colouring::own, {}},
    {Part::wings, "wings", 31, 0, true, Colouring::own, {}},
    {Part::tail, "tail", 65, 0, true, Colouring::own, {}},
    {Part::weapon, "weapon", 188, 0, true, Colouring::own, {}},
    {Part::backweapon, "backweapon", 188, 0, true, Colouring::own, {}},
    {Part::shield, "shield", 25, 0, true, Colouring::own, {}},
}};

}  // namespace

bool PartInfo::offers(int number) const {
    return (number >= (optional ? notWorn : 1) && number <= last) || (number >= firstBoysHair && number <= lastBoys);
}

std::vector<int> PartInfo::numbers() const {
    std::vector<int> offered;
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
    return table.at(static_cast<std::size_t>(part));
}

const PartInfo* partNamed(std::string_view name) {
    const auto found = std::ranges::find(table, name, &PartInfo::name);
    return found == table.end() ? nullptr : &*found;
}

}  // namespace marovelle
