/*
 * Checks the rules for editing a skit's list of parts and for stepping through the features of a
 * face. The part tests first write into every field its own key, so that after an operation the
 * value found in a field tells where it came from. They then compare the sets of names whose
 * fields came from a given part, which shows both what moved and what stayed. The face tests are
 * plain tables of a value and its neighbours.
 */
#include <gmock/gmock.h>

#include <set>

#include "replay/session.h"
#include "skit/face.h"
#include "skit/part_list.h"

namespace marovelle {
namespace {

using Names = std::set<std::string>;

const Names everything{"scene", "bg",   "char",      "chat",        "talk",  "flip",
                       "pose",  "eyes", "eyebrows",  "mouth",       "blush", "wink",
                       "cam",   "high", "textcolor", "bubblecolor", "emote"};

// A skit in which every value tells which field and part it started in.
class PartList : public testing::Test {
protected:
    void SetUp() override { mark(); }

    // A scene or bg is one field for the whole part, the rest have one for each side: for part 5,
    // "bg" gives skitbgm5, and "pose" gives skitpose1m5 and skitpose2m5.
    static std::vector<std::string> keysOf(const std::string& name, int part) {
        const std::string ending = "m" + std::to_string(part);
        if (name == "scene" || name == "bg") {
            return {"skit" + name + ending};
        }
        return {"skit" + name + "1" + ending, "skit" + name + "2" + ending};
    }

    void mark() {
        for (int part = 1; part <= skitPartCount; ++part) {
            for (const std::string& name : everything) {
                for (const std::string& key : keysOf(name, part)) {
                    session.field(key) = key;
                }
            }
        }
    }

    // The fields of `part` that hold what `origin` started with; origin 0 is a blank part.
    Names from(int origin, int part) {
        Names names;
        for (const std::string& name : everything) {
            const auto keys = keysOf(name, part);
            // A blank has no part of its own to look up, so origin 0 is compared with part 1 of
            // the session that is never marked.
            const auto marks = keysOf(name, std::max(origin, 1));
            // Both sides must match for a name to count, so a copy that reached only one side
            // shows up as a missing name.
            if (std::ranges::equal(keys, marks, [&](const auto& key, const auto& mark) {
                    return session.field(key) == (origin == 0 ? untouched.field(mark) : Value(mark));
                })) {
                names.insert(name);
            }
        }
        return names;
    }

    static Names allBut(const Names& these) {
        Names rest = everything;
        std::erase_if(rest, [&](const std::string& name) { return these.contains(name); });
        return rest;
    }

    Session session;
    Session untouched;
    // Bound to the session's root, so it must stay declared after the session.
    GameRoot& root = session.root();
};

TEST_F(PartList, DeletingAndInsertingMoveWholeParts) {
    struct Case {
        void (*operation)(SkitFields&, int);
        int part;
        // Gives, for each part, the part whose content it must hold afterwards, or 0 for a blank
        // one.
        std::function<int(int)> origin;
    };
    // A comparison adds 0 or 1: with part 40 deleted, part 39 keeps its own content and part 40
    // holds that of 41. An insertion pushes the old part 100 out, and after part 100 there is no
    // room, so inserting or copying there changes nothing.
    const std::vector<Case> cases{
        {deletePart, 1, [](int k) { return k == 100 ? 0 : k + 1; }},
        {deletePart, 40, [](int k) { return k == 100 ? 0 : k + (k >= 40); }},
        {deletePart, 100, [](int k) { return k == 100 ? 0 : k; }},
        {insertPartAfter, 1, [](int k) { return k == 2 ? 0 : k - (k > 2); }},
        {insertPartAfter, 98, [](int k) { return k == 99 ? 0 : k - (k > 99); }},
        {insertPartAfter, 99, [](int k) { return k == 100 ? 0 : k; }},
        {insertPartAfter, 100, [](int k) { return k; }},
        {copyToNextPart, 100, [](int k) { return k; }},
    };
    // Parts beyond the skit's length move too, and the length itself must not change.
    root.maxpartsm = 10;
    for (const Case& each : cases) {
        mark();
        each.operation(root, each.part);
        for (int part = 1; part <= skitPartCount; ++part) {
            ASSERT_EQ(from(each.origin(part), part), everything) << "at " << each.part << ", part " << part;
        }
    }
    EXPECT_EQ(root.maxpartsm, 10);
}

TEST_F(PartList, CopyingToTheNextPartLeavesItsLines) {
    const Names kept{"chat", "wink", "cam", "high", "textcolor", "bubblecolor", "emote"};
    root.maxpartsm = 3;
    copyToNextPart(root, 99);
    EXPECT_EQ(from(100, 100), kept);
    EXPECT_EQ(from(99, 100), allBut(kept));
    EXPECT_EQ(from(99, 99), everything);
}

TEST_F(PartList, EachLevelCopiesMoreOfTheFirstPartUpToTheSkitsEnd) {
    const std::vector<std::pair<CopyLevel, Names>> levels{
        {CopyLevel::speakers, {"char", "textcolor", "bubblecolor", "emote"}},
        {CopyLevel::scenery, {"scene", "bg", "flip"}},
        {CopyLevel::acting, {"talk", "pose", "eyes", "eyebrows", "mouth", "blush"}}};
    // Grows from level to level, since each level also copies what the levels before it do.
    Names copied;
    root.maxpartsm = 10;
    for (const auto& [level, more] : levels) {
        mark();
        copyFirstPart(root, level);
        copied.insert(more.begin(), more.end());
        Names kept = allBut(copied);
        // The lines are neither copied nor kept: they become blank.
        kept.erase("chat");
        // The first and the last part to be written; part 11, just past the skit's end, must keep
        // its own content.
        for (const int part : {2, 10}) {
            EXPECT_EQ(from(1, part), copied);
            EXPECT_EQ(from(part, part), kept);
            EXPECT_EQ(from(0, part), Names{"chat"});
        }
        EXPECT_EQ(from(1, 1), everything);
        EXPECT_EQ(from(11, 11), everything);
    }
}

TEST_F(PartList, ANewSkitIsBlankButForItsLayouts) {
    newskit(root);
    for (const int part : {1, 100}) {
        EXPECT_EQ(from(0, part), allBut({"scene"}));
        EXPECT_EQ(root.skitscenem[part], 1);
    }
}

TEST(FaceSteps, AnArrowWrapsOnlyAtTheEndItHeadsFor) {
    // From 70, past the end, a step up wraps to 0 but a step down gives 69; from -4 a step up
    // gives -3 and a step down wraps to 61.
    for (const auto& [value, up, down] : {std::array{0, 1, 61}, {61, 0, 60}, {70, 0, 69}, {-4, -3, 61}}) {
        EXPECT_EQ(steppedFeature(value, 1, 61), up);
        EXPECT_EQ(steppedFeature(value, -1, 61), down);
    }
}

TEST(FaceSteps, EyesSkipThePlainOnesAndWinksNeverStepUpToNone) {
    // The steps run through 0 and then 31 to 60. From 12, in the gap, up leads to 31 and down to
    // 0.
    for (const auto& [value, up, down] : {std::array{0, 31, 60}, {31, 32, 0}, {60, 0, 59}, {12, 31, 0}}) {
        EXPECT_EQ(steppedEyes(value, 1), up);
        EXPECT_EQ(steppedEyes(value, -1), down);
    }
    // From 10 a step up goes to 1, passing over 0, which only a step down from 1 reaches.
    for (const auto& [value, up, down] : {std::array{0, 1, 10}, {1, 2, 0}, {10, 1, 9}}) {
        EXPECT_EQ(steppedWink(value, 1), up);
        EXPECT_EQ(steppedWink(value, -1), down);
    }
}

}  // namespace
}  // namespace marovelle
