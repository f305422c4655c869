/*
 * Picks random items or colours for the parts of one editor page and writes them straight into the
 * character's attributes. Items go through Dice, which turns a part into its attribute and range;
 * colours are drawn from the front of the palette and written as text. Neither function redraws
 * anything, so the caller has to do that.
 */
#include "dressup/randomisers.h"

#include "dressup/editor.h"

namespace marovelle {
namespace {

// Past these, brows and mouths pull faces that would seldom suit, and colours are mostly greys.
constexpr int plainEyebrows = 14;
constexpr int plainMouths = 60;
constexpr int shortBackHairs = 2;
constexpr int brightColours = 108;

// Holds references only, so the character and the random source must outlive it.
class Dice {
public:
    Dice(Character& look, Random& random) : look_(look), random_(random) {}

    bool oneIn(int chances) { return random_.between(1, chances) == 1; }
    void draw(Part part, int first, int last) { wear(part, random_.between(first, last)); }
    void wear(Part part, int number) { look_[infoOf(part).attribute] = number; }
    // Any item, or nothing unless `worn`.
    void any(Part part, bool worn = true) {
        // A part that is not worn is still written, so an item from an earlier draw does not
        // linger.
        wear(part, worn ? random_.between(1, infoOf(part).last) : notWorn);
    }
    // Likewise, but "nothing" is among the items, in place of the last.
    void anyOrNone(Part part, bool worn = true) {
        // Even with worn set, the draw can land on notWorn, so a part is bare more often than the
        // caller's odds alone suggest.
        wear(part, worn ? random_.between(notWorn, infoOf(part).last - 1) : notWorn);
    }

private:
    Character& look_;
    Random& random_;
};

// Boys' front and rear hair have a range of their own, from firstBoysHair to lastBoys, while any()
// stays within 1 to last, the girls' range. Boys' back hair is held to the first two items.
void drawHair(Dice& dice, bool forBoy) {
    dice.any(Part::ahoge);
    if (forBoy) {
        dice.draw(Part::fronthair, firstBoysHair, infoOf(Part::fronthair).lastBoys);
        dice.draw(Part::rearhair, firstBoysHair, infoOf(Part::rearhair).lastBoys);
        dice.draw(Part::backhair, 1, shortBackHairs);
    } else {
        dice.any(Part::fronthair);
        dice.any(Part::rearhair);
        dice.any(Part::backhair);
    }
    // For a boy this writes notWorn, which removes a ponytail he already had.
    dice.any(Part::ponytail, !forBoy);
}

}  // namespace

// A page other than the five handled here leaves the character as it was. The gender is read to
// choose the hair but is not changed.
void randomiseParts(Character& look, CustomPage page, Random& random) {
    using enum Part;
    Dice dice(look, random);
    if (page == CustomPage::hairstyle) {
        drawHair(dice, look[Attribute::gender] == boy);
    } else if (page == CustomPage::face) {
        dice.any(eyes);
        // Worn three times in four; the glasses and accessory below, one time in four.
        dice.any(pupil, !dice.oneIn(4));
        dice.draw(eyebrows, 1, plainEyebrows);
        dice.draw(mouth, 1, plainMouths);
        dice.any(glasses, dice.oneIn(4));
        dice.any(accessory, dice.oneIn(4));
    } else if (page == CustomPage::clothes) {
        dice.any(shirt);
        dice.any(pants);
        for (const Part part : {sleeves, belt, gloves, shoes}) {
            dice.anyOrNone(part);
        }
    } else if (page == CustomPage::other) {
        for (const Part part : {hat, other, cape, scarf, wings, tail}) {
            dice.anyOrNone(part, dice.oneIn(2));
        }
    } else if (page == CustomPage::weapon) {
        dice.anyOrNone(weapon, !dice.oneIn(3));
        // One draw settles both parts, so a shield and a back weapon never come together: 1 allows
        // the shield, 2 the back weapon, and 3 clears both.
        const int second = random.between(1, 3);
        dice.anyOrNone(shield, second == 1);
        dice.anyOrNone(backweapon, second == 2);
    }
}

void randomiseColours(Character& look, CustomPage page, const Palette& palette, Random& random) {
    using enum Attribute;
    const auto colour = [&] { return palette.colour(random.between(1, brightColours)); };
    const auto colourOneIn = [&](int chances) {
        // layerOff is stored in place of a colour, so with chances of 4 the layer is off three
        // times in four.
        return random.between(1, chances) == 1 ? colour() : std::string(layerOff);
    };
    // The parts of one set match.
    const auto paintSets = [&](std::initializer_list<std::initializer_list<Part>> sets) {
        // Both colours are drawn once per set, before its parts are painted. Shirt and sleeves
        // therefore match, while the belt, a set of its own, gets a separate pair.
        for (const auto& set : sets) {
            const std::string main = colour();
            const std::string second = colour();
            for (const Part part : set) {
                // Both attributes are dereferenced unchecked, so a set may list only parts that
                // have a colour and a second colour.
                look[*infoOf(part).colour] = main;
                look[*infoOf(part).secondColour] = second;
            }
        }
    };

    if (page == CustomPage::hairstyle) {
        look[haircolor] = colour();
        look[haircoloralt] = colourOneIn(4);
        look[haircolorfade] = colourOneIn(2);
        look[haircoloracc] = colour();
    } else if (page == CustomPage::face) {
        // A single draw serves both eyes, so they match; the pupils share another.
        look[eye1color] = look[eye2color] = colour();
        look[pupil1color] = look[pupil2color] = colour();
        paintSets({{Part::glasses}, {Part::accessory}});
    } else if (page == CustomPage::clothes) {
        paintSets({{Part::shirt, Part::sleeves}, {Part::pants}, {Part::belt}, {Part::gloves}, {Part::shoes}});
    } else if (page == CustomPage::other) {
        paintSets({{Part::hat}, {Part::scarf}, {Part::wings}, {Part::other}, {Part::cape}, {Part::tail}});
    } else if (page == CustomPage::weapon) {
        paintSets({{Part::weapon, Part::backweapon, Part::shield}});
    }
}

}  // namespace marovelle
