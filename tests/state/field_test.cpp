/*
 * Checks that the game's fields can be reached alike as members, by index and by full name, and
 * that all three ways end at the same Value. Saved keys and scripts use the names while code uses
 * the members, so the two must agree. Further tests cover bad indexes, assignment between fields
 * and access during construction.
 */
#include <utility>

#include "state/state_test.h"

namespace marovelle {
namespace {

using Fields = StateTest;

TEST_F(Fields, AMemberAndItsFullNameAreTheSameField) {
    const std::pair<const char*, const Value*> cases[] = {
        {"o1", &root.o1},
        {"fronthair3", &root.fronthair[3]},
        {"eye1color12", &root.character(12)[Attribute::eye1color]},
        {"answer3x21", &root.character(swapSlot)[answerAttribute(3)]},
        {"npcgender2", &root.npcLook(2)[Attribute::gender]},
        {"proppick", &root.proppick},
        {"proppick3", &root.proppick[3]},
        {"stance2x9", &root.stancex(2, 9)},
        {"skitchar1", &root.skitchar[1]},
        {"skitchar1m100", &root.skitcharm(1, 100)},
        {"npcb2x10x1", &root.npcbxx(2, 10, 1)},
        {"psleea", &root.presetscratch[Attribute::sleevescoloralt]},
        {"eyecoloralton", &root.swatchMarkers[Attribute::eye2color]},
    };
    for (const auto& [name, member] : cases) {
        // Compares addresses, not values: two fields with equal defaults would otherwise hide a
        // wrong mapping.
        EXPECT_EQ(root.findField(name), member) << name;
    }
    for (const char* unknown : {"fronthair22", "xpos0", "npcshadow1", "o51", ""}) {
        EXPECT_EQ(root.findField(unknown), nullptr) << unknown;
    }
}

TEST_F(Fields, AnIndexOutOfRangeReadsUnsetAndKeepsNothing) {
    for (const Value& index :
         {Value(0), Value(-1), Value(151), Value(1.5), Value(1e30), Value("x"), Value()}) {
        // The writes of 7 must go nowhere lasting: the reads that follow expect unset again, for
        // an index that is zero, negative, too large, fractional, a word or unset.
        root.xp[index] = root.hat[index] = root.xposx(1, index) = 7;
        for (const Value* read : {&root.xp[index], &root.hat[index], &root.xposx(1, index)}) {
            EXPECT_FALSE(read->isSet()) << index;
        }
        EXPECT_FALSE(std::as_const(root).xp[index].isSet() || std::as_const(root).hat[index].isSet());
    }
    EXPECT_EQ(root.xp[1], 0);
    EXPECT_EQ(root.xposx(2, 1), 180);
}

TEST_F(Fields, AssigningOneFieldToAnotherCopiesOnlyItsValue) {
    root.dressslot = "4";
    root.slot = root.dressslot;
    // The value 117 comes over, but not the default of maxhat: reset() returns proppick to its own
    // 0.
    root.proppick = root.maxhat;
    // The slot holds the text "4" here, which serves as an index just as the number does.
    root.stance[root.slot] = 305;
    EXPECT_EQ(root.field("stance4"), 305);
    EXPECT_EQ(root.proppick, 117);
    root.proppick.reset();
    EXPECT_EQ(root.proppick, 0);
}

TEST_F(Fields, APanelHasTheRootWhileItIsStillBeingMade) {
    struct Panel : GameClip {
        using GameClip::GameClip;
        // Read by a member initialiser, so root has to be usable as soon as the GameClip base is
        // constructed.
        Value stamina = root.staminax;
    };
    EXPECT_EQ(root.add("screen").add<Panel>("panel").stamina, 200);
}

}  // namespace
}  // namespace marovelle
