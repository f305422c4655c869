// Random play, on sound saves and on ruined ones. It asserts little: its work is to give the sanitizers
// something to find. Every sixth act it paints a frame as a player's window shows it. For a long run, with a
// frame every third act:
//
//     export MONKEY_ACTS=50000 MONKEY_ACTS_PER_FRAME=3
//     build-sanitize/bin/monkey-tests --gtest_shuffle --gtest_repeat=10

#include "replay/monkey.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "replay/script.h"
#include "replay/session.h"
#include "stage/text.h"
#include "state/saving.h"

namespace marovelle {
namespace {

struct Mode {
    std::string label;
    int minigame = 0;
};

constexpr int actsInAll = 450;
constexpr int actsPerFrame = 6;

// Each mode gets its share, however unlikely the monkey is to stay in it.
const Mode modes[] = {{"home"},     {"optionspage"}, {"vexlosetup"}, {"studio"},   {"gotomaker"},
                      {"razo"},     {"games"},       {"games", 1},   {"games", 2}, {"games", 3},
                      {"games", 4}, {"games", 5},    {"games", 6},   {"games", 7}, {"games", 8}};

int asked(const char* variable, int otherwise) {
    const char* value = std::getenv(variable);
    return std::max(1, parseInt(value != nullptr ? value : "").value_or(otherwise));
}

int actsInEachMode() {
    return asked("MONKEY_ACTS", actsInAll) / static_cast<int>(std::size(modes));
}

// Painting as a player's window does, where sprites are cut into strips and bands clipped.
struct PaintingLikeWindows {
    int frames = 0;
    MonkeyPainting painting{.everyActs = asked("MONKEY_ACTS_PER_FRAME", actsPerFrame),
                            .likeWindows = true,
                            .framesPainted = &frames};

    ~PaintingLikeWindows() { std::cout << "frames painted as windows show them: " << frames << '\n'; }
};

// The same on every ordinary run, and new for each repeat of a shuffled one.
std::uint64_t seed() {
    return GTEST_FLAG_GET(shuffle)
               ? static_cast<std::uint64_t>(testing::UnitTest::GetInstance()->random_seed())
               : 1;
}

void enter(Session& session, const Mode& mode) {
    play(session, "restart \n home");
    session.stage().run([&] { session.root().stopAt(mode.label); });
    if (mode.minigame != 0) {
        play(session, "tap minigamebt" + std::to_string(mode.minigame) + "\n tap startbt");
    }
}

void ruinSavedGame(GameRoot& root, Random& random) {
    const Value junk[] = {Value(), "",   "junk", "3",   "0xZZ", std::string(3000, 'x'), "\xFF好\n", 0, -1,
                          2.5,     -1e9, 1e300,  4.3e9, 999,    std::nan(""),           -HUGE_VAL};
    for (const SaveGroup group :
         {SaveGroup::progress, SaveGroup::scenes, SaveGroup::characters, SaveGroup::skit}) {
        for (const SavedField& field : root.savedFields(group)) {
            if (random.unit() < 0.2) {
                *field.value = junk[random.between(0, std::size(junk) - 1)];
            }
        }
    }
    root.firsttime = root.firsttime2 = Flag::on;
    for (const auto save : {savex, savescene, savechar, savex2}) {
        save(root);
    }
}

TEST(Monkey, PlaysEveryMode) {
    Session session({.seed = seed()});
    play(session, "home \n set o1 5000 \n set xp1 5000 \n set c1 50 \n call savex");
    std::set<int> screens;
    const PaintingLikeWindows windows;
    for (const Mode& mode : modes) {
        enter(session, mode);
        screens.merge(monkey(session, actsInEachMode(), windows.painting));
    }
    std::cout << "screens reached: " << testing::PrintToString(screens) << '\n';
    // No server runs beside the monkey, so a transfer that it starts may fail for want of one, and for
    // nothing else.
    EXPECT_THAT(session.messages.given(), testing::Each(testing::HasSubstr("No answer from localhost:8443")));
}

TEST(Monkey, PlaysEveryModeOnARuinedSave) {
    Session session({.seed = seed()});
    Random random(seed());
    const PaintingLikeWindows windows;
    for (const Mode& mode : modes) {
        ruinSavedGame(session.root(), random);
        enter(session, mode);
        session.picture(340, 200);
        monkey(session, actsInEachMode(), windows.painting);
    }
}

}  // namespace
}  // namespace marovelle
