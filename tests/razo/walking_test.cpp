/*
 * Walks the town by tapping its portals and checks what the screen shows against the town's own
 * data. The long test repeatedly asks walkToNewPortal for a route from where the player stands,
 * taps along it, and has lookAround inspect a location on the first arrival there. The sets of
 * taken portals, visited locations and met residents grow along the way and are counted at the
 * end. The shorter tests cover leaving early, the way the character faces, and when the music
 * starts again.
 */
#include <deque>
#include <set>

#include "razo/town_test.h"
#include "replay/audit.h"

namespace marovelle {
namespace {

using testing::IsEmpty;

using Link = std::pair<int, int>;  // a location and one of its portals

// Portals are numbered from 1 but stored from 0, so portal 1 is ways[0]. A number outside the
// stored ways throws.
int targetOf(const Town& town, Link link) {
    return town.location(link.first)->ways.at(static_cast<std::size_t>(link.second - 1)).target;
}

// The portals of a shortest walk that ends by taking one that is not yet in `taken`.
std::vector<int> walkToNewPortal(const Town& town, int from, const std::set<Link>& taken) {
    // A breadth-first search, which is why the walk is a shortest one. Each queue entry holds a
    // location and the portals that lead to it. An untaken portal counts even if it leads to a
    // location already seen, so that test comes before the one on `seen`. The result is empty once
    // every portal within reach has been taken.
    std::set<int> seen{from};
    for (std::deque<std::pair<int, std::vector<int>>> queue{{from, {}}}; !queue.empty(); queue.pop_front()) {
        for (int number = 1; number <= portalCount; ++number) {
            const Link link{queue.front().first, number};
            const int target = targetOf(town, link);
            std::vector<int> walk = queue.front().second;
            walk.push_back(number);
            if (target != noPortal && !taken.contains(link)) {
                return walk;
            }
            if (target != noPortal && seen.insert(target).second) {
                queue.emplace_back(target, walk);
            }
        }
    }
    return {};
}

class Walking : public TownTest {
protected:
    // A portal named "right" gives "telerightbt".
    static std::string buttonOf(int number) { return std::string("tele") + portal(number).name + "bt"; }

    // Checks the location as it stands, and greets whoever lives there.
    void lookAround(std::set<int>& met) {
        const int here = root().lifemap.integer();
        SCOPED_TRACE("location " + std::to_string(here));
        EXPECT_THAT(audit(session.stage()), IsEmpty());
        for (int number = 1; number <= portalCount; ++number) {
            // Compared both ways: a portal that leads nowhere must be hidden, and one with a
            // target must be shown.
            EXPECT_EQ(clip(buttonOf(number)).shown(), targetOf(town(), {here, number}) != noPortal);
        }
        for (int place = 1; place <= npcPlaceCount; ++place) {
            const std::string npc = "npc" + std::to_string(place);
            const Resident* resident = town().residentAt(here, place);
            ASSERT_EQ(clip(npc).shown(), resident != nullptr);
            if (resident == nullptr) {
                continue;
            }
            for (int number = 1; number <= portalCount; ++number) {
                const Clip& button = clip(buttonOf(number));
                // Where a portal button lay over the hitbox, a tap meant for one could land on the
                // other.
                EXPECT_FALSE(button.shown() && button.overlaps(clip(npc + ".hitbox")));
            }
            EXPECT_EQ(root().travelnpc[resident->number], here);
            play(session, "tap " + npc + ".hitbox \n tap talkbt \n tick 40 \n audit");
            EXPECT_EQ(text("chatbox.namex"), text(npc + ".chatx.namex.namex"));
            EXPECT_GT(root().xp[resident->number], 0);
            // The chat is closed and staminax set to 200 before the next place is tried, so that
            // one conversation does not leave its mark on the following one.
            play(session, "tap npcchatgo.closebt \n set staminax 200");
            met.insert(resident->number);
        }
    }
};

TEST_F(Walking, TakesEveryPortalAndMeetsEveryone) {
    // Starts at 109 so that the xp of lower numbers is left alone. Filling it in for a resident
    // would make the check in lookAround, that xp is above zero after a talk, pass without the
    // talk.
    for (int npc = 109; npc <= npcCount; ++npc) {
        root().xp[npc] = 5'000'000;  // a player level that opens every gate
    }
    enterAt(hometown);
    std::set<Link> taken;
    std::set<int> visited;
    std::set<int> met;
    // Every portal on a walk but the last has been taken before, so each round adds one new link,
    // and the loop ends when none is left.
    for (std::vector<int> walk; !(walk = walkToNewPortal(town(), root().lifemap.integer(), taken)).empty();) {
        for (const int number : walk) {
            // Noted before the tap, because the tap changes lifemap.
            const Link link{root().lifemap.integer(), number};
            play(session, "tap " + buttonOf(number) + "\n tick 3");
            ASSERT_EQ(root().lifemap, targetOf(town(), link));
            ASSERT_EQ(clip("char").x(), clip("spawn" + root().lifespawn.text()).x());
            taken.insert(link);
            if (visited.insert(root().lifemap.integer()).second) {
                lookAround(met);
            }
        }
    }
    EXPECT_EQ(taken.size(), 391);
    // The hometown is not entered in `visited` at the start, so it is inspected and counted when a
    // portal leads back to it.
    EXPECT_EQ(visited.size(), 138);
    EXPECT_EQ(met.size(), 108);
    EXPECT_FALSE(session.messages.any());
}

TEST_F(Walking, LeavingAtOnceChangesNoCharacterAndNoLocation) {
    root().hat[1] = 7;
    const Character hero(root().character(1));
    // One session serves all seven rounds, which differ in how many ticks pass between entering
    // and pressing a portal and the exit. A change left behind by one round would therefore still
    // show in the next.
    for (int ticks = 0; ticks <= 6; ++ticks) {
        play(session, "press lifebt \n release \n tick " + std::to_string(ticks) +
                          "\n press telerightbt \n release \n press exitbt \n release \n tick 12");
        EXPECT_TRUE(root().character(1) == hero) << ticks;
        EXPECT_EQ(root().lifemap, hometown) << ticks;
        EXPECT_EQ(session.sound.music, "popmusic") << ticks;
    }
}

TEST_F(Walking, FacesTheWayItMoves) {
    // A mirrored character has a negative scaleX, so equality with scaleme means facing right. The
    // clip is looked up anew at each call.
    const auto facesRight = [this] { return clip("char").scaleX() == root().scaleme.number(); };
    root().lifespawn = 2;
    play(session, "tap lifebt");
    EXPECT_EQ(clip("char").x(), clip("spawn2").x());
    play(session, "tick 2");
    EXPECT_EQ(clip("char").x(), clip("spawn3").x());
    EXPECT_FALSE(facesRight());
    play(session, "press 500 490 \n release \n expect clickpointa 500");
    EXPECT_TRUE(facesRight());
    play(session, "press 500 490 \n release");
    EXPECT_FALSE(facesRight());

    // The people of the first location all face right; from then on the record holds.
    EXPECT_GT(clip("npc2.char").scaleX(), 0);
    play(session, "tap telerightbt \n tick 3");
    EXPECT_TRUE(facesRight());
    EXPECT_LT(clip("npc2.char").scaleX(), 0);
    // The stage matrix includes the scales of all parents, so this also notices a name turned
    // round by a mirrored parent.
    for (const char* name : {"npc1.namex", "npc2.namex"}) {
        EXPECT_GT(clip(name).stageMatrix().a, 0) << name << " is mirrored";
    }
}

TEST_F(Walking, RestartsTheMusicOnlyInANewRegion) {
    enterAt(2);
    // Taken after entering, so the music started on the way in does not count. The move to
    // location 11 must add no start, and the next move, which changes musicchoice from 9 to 8,
    // exactly one.
    const int starts = session.sound.musicStarts;
    play(session, "tap teleleftbt \n tick 9 \n expect lifemap 11 \n expect musicchoice 9");
    EXPECT_EQ(session.sound.musicStarts, starts);
    play(session, "tap telemidbt \n tick 9 \n expect musicchoice 8 \n expect oldmusicpick 8");
    EXPECT_EQ(session.sound.musicStarts, starts + 1);
}

}  // namespace
}  // namespace marovelle
