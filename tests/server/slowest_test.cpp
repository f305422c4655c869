#include "slowest.h"

#include <gmock/gmock.h>

#include <memory>
#include <random>

namespace marovelle {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Member {
    Clock::time_point opened;
    std::size_t received = 0;
    bool onAWorker = false;
    bool onWorker() const { return onAWorker; }
};

// The slowest by looking at each, as the server did before: the fewest bytes for the age, the older of two
// alike.
const Member* slowestOfAll(const std::vector<std::unique_ptr<Member>>& members, Clock::time_point now,
                           Clock::duration grace) {
    const Member* slowest = nullptr;
    double slowestRate = 0;
    for (const auto& member : members) {
        const auto age = now - member->opened;
        if (age < grace || member->onAWorker) {
            continue;
        }
        const double rate =
            static_cast<double>(member->received) / std::chrono::duration<double>(age).count();
        if (slowest == nullptr || rate < slowestRate ||
            (rate == slowestRate && member->opened < slowest->opened)) {
            slowest = member.get();
            slowestRate = rate;
        }
    }
    return slowest;
}

TEST(Slowest, FindsTheOneThatHasSentLeastForItsAgeOnceItHasHadItsGrace) {
    const auto now = Clock::now();
    Slowest<Member> slowest;
    Member idle{now - 3s, 0};
    Member greeted{now - 4s, 300};
    Member young{now - 100ms, 0};
    for (Member* member : {&greeted, &young, &idle}) {
        slowest.add(*member, now);
    }
    EXPECT_EQ(slowest.find(now, 1s).member, &idle);
    idle.onAWorker = true;
    EXPECT_EQ(slowest.find(now, 1s).member, &greeted);
    EXPECT_DOUBLE_EQ(slowest.find(now, 1s).rate, 75);
    slowest.remove(greeted);
    EXPECT_EQ(slowest.find(now, 1s).member, nullptr) << "the young one has not had its grace";
    EXPECT_EQ(slowest.find(now, 0s).member, &young);
}

// Crowds that come and go over a minute, sending as they please: whom to cut is always whom a look at
// every one of them would cut.
TEST(Slowest, ChoosesAsALookAtEveryConnectionWould) {
    for (const unsigned seed : {1U, 2U, 3U, 4U}) {
        std::mt19937 random(seed);
        const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
        Slowest<Member> slowest;
        std::vector<std::unique_ptr<Member>> members;
        auto now = Clock::now();
        for (int step = 0; step < 6000; ++step) {
            now += std::chrono::milliseconds(random() % 20);
            if (members.size() < 300 && chance(60)) {
                // Some come at once and some were watched for a while before, as those given a session are.
                members.push_back(std::make_unique<Member>(
                    Member{now - std::chrono::milliseconds(chance(30) ? random() % 5000 : 0)}));
                slowest.add(*members.back(), now);
            }
            if (!members.empty() && chance(40)) {
                const std::size_t leaving = random() % members.size();
                slowest.remove(*members[leaving]);
                members.erase(members.begin() + static_cast<std::ptrdiff_t>(leaving));
            }
            for (int sending = 0; sending < 5 && !members.empty(); ++sending) {
                Member& member = *members[random() % members.size()];
                member.received += chance(50) ? random() % 4 : random() % 2000;
                member.onAWorker = chance(10);
            }
            const auto grace = chance(90) ? Clock::duration(1s) : Clock::duration(5ms);
            const auto found = slowest.find(now, grace);
            const Member* expected = slowestOfAll(members, now, grace);
            ASSERT_EQ(found.member == nullptr, expected == nullptr) << "seed " << seed << ", step " << step;
            if (expected != nullptr) {
                // Of several that came together and sent alike, any will do.
                ASSERT_EQ(found.member->opened, expected->opened) << "seed " << seed << ", step " << step;
                ASSERT_EQ(found.member->received, expected->received);
            }
        }
    }
}

}  // namespace
}  // namespace marovelle
