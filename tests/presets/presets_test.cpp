/*
 * Checks the preset table row by row, the townspeople who use it, and what `presetgo` does to a
 * character slot. The table and the looks come from the game's own assets through an offscreen
 * stage, so a bad edit to the data fails here as well as a bad edit to the code.
 */
#include "presets/presets.h"

#include <gtest/gtest.h>

#include <set>

#include "common/offscreen.h"
#include "figure/palette.h"
#include "figure/parts.h"
#include "presets/preset_table.h"
#include "stage/text.h"
#include "state/game_root.h"

namespace marovelle {
namespace {

struct Presets : testing::Test, Offscreen {
    GameRoot& root = stage.makeRoot<GameRoot>();
    const PresetTable& table = stage.once<PresetTable>();
};

// The lowest and highest value a preset may hold. An attribute that is neither a colour, a part
// nor a text must be in the map, or `at` throws.
std::pair<int, int> rangeOf(const AttributeInfo& info) {
    using enum Attribute;
    if (info.kind == AttributeKind::colour) {
        return {1, info.attribute == skincolor ? 50 : layerOffIndex};
    }
    const std::map<Attribute, int> last{{gender, 2}, {heightx, 10}, {stance, 205},
                                        {job, 35},   {trait, 35},   {relationship, 35}};
    return {1, last.at(info.attribute)};
}

TEST_F(Presets, EveryNumberOnThePagesHasARowOfItsOwnWithinRange) {
    std::vector<int> expected;
    // Runs from 1 to 119, then jumps by 32 to 151 and on to 624: 593 numbers, with none from 120
    // to 150.
    for (int number = 1; number <= 624; number += number == 119 ? 32 : 1) {
        expected.push_back(number);
    }
    ASSERT_EQ(table.numbers(), expected);

    std::set<std::vector<int>> outfits;
    for (const int number : expected) {
        const Character row = *table.row(number);
        std::vector<int> outfit;
        for (const AttributeInfo& info : coreAttributes()) {
            SCOPED_TRACE(std::to_string(number) + " " + std::string(info.name));
            const Value& value = row[info.attribute];
            // Only parts go into the outfit, so two rows that differ just in colours or texts
            // count as the same and fail the check below.
            if (const PartInfo* part = partNamed(info.name)) {
                EXPECT_TRUE(part->offers(value.integer()));
                outfit.push_back(value.integer());
            } else if (info.kind == AttributeKind::text) {
                EXPECT_TRUE(value.isText() && length16(value.text()) <= 16);
            } else {
                EXPECT_TRUE(value >= rangeOf(info).first && value <= rangeOf(info).second);
            }
        }
        EXPECT_TRUE(outfits.insert(outfit).second) << number;
    }
    EXPECT_FALSE(messages.any());
}

TEST_F(Presets, TheTownsPeopleWearTheirOwn) {
    const Table cast = Table::load("town/cast.tsv", assets, messages);
    std::set<int> worn;
    for (const Table::Row& person : cast.rows()) {
        const Character look = presetLook(stage, person.integer("preset"));
        // A tag of "-" stands for none, and the person's name is expected instead.
        EXPECT_EQ(look[Attribute::namex], person.text(person.text("tag") == "-" ? "name" : "tag"));
        for (const char* label : {"gender", "job", "trait", "relationship"}) {
            EXPECT_EQ(look[findAttribute(label)->attribute], person.integer(label)) << person.text("name");
        }
        worn.insert(person.integer("preset"));
    }
    // Counts different presets, so people who share one add nothing.
    EXPECT_EQ(worn.size(), 108U);
}

TEST_F(Presets, GiveASlotTheLookOfTheirThumbnailAndLeaveItsProfile) {
    root.mapx = Screen::title;
    root.bg[1] = 77;
    root.pickpreset = 48;
    presetgo(root);
    const Character thumbnail = presetLook(stage, 48);
    for (const AttributeInfo& info : lookAttributes()) {
        EXPECT_EQ(root.character(1)[info.attribute], thumbnail[info.attribute]) << info.name;
    }
    EXPECT_EQ(root.eyehigh[1], 2);
    EXPECT_EQ(root.bg[1], 77);

    // A number without a row applies the last row again, under the tolerant rules.
    root.presetscratch[Attribute::stance] = 206;
    // Like the stance of 206 above, one past the end of its range. 120 lies in the gap without
    // rows, so row 48 is applied from the scratch with these two values: the stance becomes 1 and
    // the skin colour its initial value, while the name still matches slot 1.
    root.presetscratch[Attribute::skincolor] = 51;
    root.slot = 2;
    root.pickpreset = 120;
    presetgo(root);
    EXPECT_EQ(root.namex[2], root.namex[1]);
    EXPECT_EQ(root.eyehigh[2], 1);
    EXPECT_EQ(root.stance[2], 1);
    EXPECT_EQ(root.skincolor[2], attributeInfo(Attribute::skincolor).initial);
}

}  // namespace
}  // namespace marovelle
