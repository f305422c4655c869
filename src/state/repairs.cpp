/*
 * Repairs all character slots in place by comparing their colours with two fixed lists. Clothes
 * change if their own colour is on one list and the skin of the same character is on the other.
 */
#include "state/repairs.h"

#include <algorithm>
#include <array>

#include "state/game_root.h"

namespace marovelle {
namespace {

constexpr std::array lightskins{"0xFFF0E2", "0xFFE5D4", "0xFFDCC6", "0xFFD1BB", "0xFCCCAD"};
constexpr std::array skinlikecolors{"0xFFE5CB", "0xFFD2A6", "0xF7D0B1", "0xF5DBC6", "0xD9A687"};
constexpr Colour replacement = 0xAFBED9;
constexpr int lastHeadShape = 7;

}  // namespace

bool isLightSkin(const Value& colour) {
    // The entries are texts, so a text colour must match one letter for letter, capitals included,
    // while a number matches by its value.
    return std::find(lightskins.begin(), lightskins.end(), colour) != lightskins.end();
}

bool isSkinLike(const Value& colour) {
    return std::find(skinlikecolors.begin(), skinlikecolors.end(), colour) != skinlikecolors.end();
}

void fixcolor(GameRoot& root) {
    using enum Attribute;
    for (int slot = 1; slot <= slotCount; ++slot) {
        Character& character = root.character(slot);
        // A head shape that is not a number fails this comparison and stays as it is.
        if (character[head] > lastHeadShape) {
            character[head] = 1;
        }
        for (const Attribute clothes : {shirtcolor, shirtcoloralt, pantscolor, pantscoloralt}) {
            if (isSkinLike(character[clothes]) && isLightSkin(character[skincolor])) {
                // The replacement is on neither list, so a second run leaves it alone.
                character[clothes] = replacement;
            }
        }
    }
}

}  // namespace marovelle
