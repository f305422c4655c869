/*
 * Holds the dress-up rules to the part table. Stepping and paging are both compared with the one
 * list that everyItem builds for a part, so that list fixes the order they must agree on. The
 * randomiser tests instead draw many times into a Character and look at the spread of numbers, the
 * odds of a part being left off, and which colours get written. The tests share no state, and only
 * the colour test needs an Offscreen, for its palette and its random numbers.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/offscreen.h"
#include "dressup/editor.h"
#include "dressup/item_pages.h"
#include "dressup/randomisers.h"
#include "dressup/stepping.h"

namespace marovelle {
namespace {

// An optional part has notWorn ahead of its numbers, so that counts as one more item. Callers take
// back() of the result, so it must not be empty.
std::vector<int> everyItem(const PartInfo& part) {
    std::vector<int> items = part.numbers();
    if (part.optional) {
        items.insert(items.begin(), notWorn);
    }
    return items;
}

TEST(Stepping, GoesRoundEveryItemBothWays) {
    for (const PartInfo& part : allParts()) {
        // Starting from the last item makes the first comparison the wrap. With items 0, 1, 2 the
        // checks are 2 to 0, 0 to 1 and 1 to 2, each also backwards.
        int before = everyItem(part).back();
        for (const int item : everyItem(part)) {
            EXPECT_EQ(steppedItem(part, before, 1), item) << part.name;
            EXPECT_EQ(steppedItem(part, item, -1), before) << part.name;
            before = item;
        }
    }
}

TEST(ItemPages, OfferEveryItemOnceAndGoRound) {
    for (const PartInfo& part : allParts()) {
        const ItemPages pages(part);
        std::vector<int> offered;
        int page = 1;
        for (int shown = 1; shown <= pages.count(); ++shown) {
            EXPECT_EQ(pages.shownNumber(page), shown) << part.name;
            for (int tile = 1; tile <= tilesPerPage; ++tile) {
                // Tiles whose number the part does not offer are passed over, as a page need not
                // be full.
                if (part.offers(pages.itemBefore(page) + tile)) {
                    offered.push_back(pages.itemBefore(page) + tile);
                }
            }
            const int next = pages.turned(page, 1);
            EXPECT_EQ(pages.turned(next, -1), page) << part.name;
            page = next;
        }
        EXPECT_EQ(page, 1) << part.name;
        // Compares order as well as content, so an item offered twice, left out or out of turn
        // fails. For an optional part, notWorn must come from a tile too.
        EXPECT_EQ(offered, everyItem(part)) << part.name;
    }
}

TEST(Randomisers, DrawEachPartFromItsRangeAndWithItsOdds) {
    struct Expected {
        Attribute part;
        int lowest;
        int highest;
        double notWornShare;
    };
    using enum Attribute;
    const std::map<int, std::vector<Expected>> byGender{
        {girl,
         {{fronthair, 1, 155, 0},
          {ponytail, 1, 69, 0},
          {pupil, 0, 60, 0.25},
          {eyebrows, 1, 14, 0},
          {mouth, 1, 60, 0},
          {glasses, 0, 52, 0.75},
          {shirt, 1, 100, 0},
          {sleeves, 0, 66, 0.015},
          {hat, 0, 116, 0.504},
          {weapon, 0, 187, 0.337},
          {backweapon, 0, 187, 0.668},
          {shield, 0, 24, 0.68}}},
        {boy, {{fronthair, 201, 309, 0}, {rearhair, 201, 264, 0}, {backhair, 1, 2, 0}, {ponytail, 0, 0, 1}}}};
    // Enough draws to meet both ends of a range: a backweapon is worn in about 0.332 of them, some
    // 2650, or about 14 for each of 187 numbers if they fall evenly.
    constexpr int draws = 8000;
    Random random(1);
    for (const auto& [chosenGender, expectations] : byGender) {
        Character look;
        look[gender] = chosenGender;
        std::map<Attribute, std::multiset<int>> drawn;
        for (int draw = 0; draw < draws; ++draw) {
            for (const CustomPage page : partPages) {
                randomiseParts(look, page, random);
            }
            // Holds only once all the pages have been drawn, as the look is carried on from one
            // draw to the next.
            ASSERT_TRUE(look[backweapon] == notWorn || look[shield] == notWorn);
            for (const Expected& expected : expectations) {
                drawn[expected.part].insert(look[expected.part].integer());
            }
        }
        for (const Expected& expected : expectations) {
            SCOPED_TRACE(attributeInfo(expected.part).name);
            const std::multiset<int>& numbers = drawn[expected.part];
            EXPECT_EQ(*numbers.begin(), expected.lowest);
            EXPECT_EQ(*numbers.rbegin(), expected.highest);
            // The tolerance is 200 of the 8000 draws. The sleeves' 0.015 lies within it of zero,
            // so it is the lowest number, 0, that proves they are sometimes off.
            EXPECT_NEAR(static_cast<double>(numbers.count(notWorn)) / draws, expected.notWornShare, 0.025);
        }
    }
}

TEST(Randomisers, ColourEverythingButTheSkinInMatchingSets) {
    using enum Attribute;
    Offscreen offscreen;
    const Palette& palette = offscreen.stage.once<Palettes>().mainpalette;
    for (int draw = 0; draw < 50; ++draw) {
        Character look;
        // Every value starts unset, so one that is set afterwards was written by a randomiser.
        look.fill({});
        for (const CustomPage page : partPages) {
            randomiseColours(look, page, palette, offscreen.random);
        }
        for (const AttributeInfo& info : allAttributes()) {
            const Value& value = look[info.attribute];
            if (info.kind != AttributeKind::colour || info.attribute == skincolor) {
                EXPECT_FALSE(value.isSet()) << info.name;
            } else if (value != layerOff ||
                       (info.attribute != haircoloralt && info.attribute != haircolorfade)) {
                // A text that is no swatch counts as layerOffIndex here, which must lie above 108
                // for the check to catch it.
                EXPECT_LE(palette.swatchOf(value.text()).value_or(layerOffIndex), 108) << info.name;
            }
        }
        for (const auto& [one, match] : {std::pair{eye1color, eye2color},
                                         {pupil1color, pupil2color},
                                         {shirtcoloralt, sleevescoloralt},
                                         {weaponcolor, shieldcolor}}) {
            EXPECT_EQ(look[one], look[match]);
        }
    }
}

}  // namespace
}  // namespace marovelle
