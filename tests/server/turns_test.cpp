#include "turns.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>

#include <string>
#include <tuple>
#include <vector>

#include "addresses.h"
#include "tls_stream.h"

namespace marovelle {
namespace {

using testing::ElementsAre;
using testing::Optional;

// Every request left, in the order of its turn.
std::vector<int> turns(TurnLine& line) {
    std::vector<int> order;
    while (const auto next = line.next()) {
        order.push_back(*next);
    }
    return order;
}

TEST(TurnLine, NetworksTakeTurnsAndTheSmallerNetworksOfAGroupTakeTurnsWithinItsShare) {
    TurnLine line(100, 10);
    // Group a holds three networks, one of them with three waiting; group b has two.
    for (const auto& [request, group, network] :
         std::vector<std::tuple<int, std::string, std::string>>{{1, "a", "a1"},
                                                                {2, "a", "a1"},
                                                                {3, "a", "a1"},
                                                                {4, "a", "a2"},
                                                                {5, "a", "a3"},
                                                                {6, "b", "b"},
                                                                {7, "b", "b"}}) {
        EXPECT_EQ(line.join(request, group, network), std::nullopt);
    }
    EXPECT_EQ(line.size(), 7U);
    EXPECT_THAT(turns(line), ElementsAre(1, 6, 4, 7, 5, 2, 3));
    EXPECT_EQ(line.size(), 0U);
}

TEST(TurnLine, AFullLineMakesRoomForANetworkWithFewerWaitingFromTheOneWithMost) {
    TurnLine line(6, 4);
    for (int request = 1; request <= 4; ++request) {
        EXPECT_EQ(line.join(request, "a", "a" + std::to_string(request % 2)), std::nullopt);
    }
    EXPECT_THAT(line.join(5, "a", "a1"), Optional(5)) << "past a group's share";
    EXPECT_EQ(line.join(6, "b", "b"), std::nullopt);
    EXPECT_EQ(line.join(7, "b", "b"), std::nullopt);
    // Full: a has four, b two, and c none.
    EXPECT_THAT(line.join(8, "c", "c"), Optional(4)) << "the newest of a's fullest network gives way";
    EXPECT_THAT(line.join(9, "c", "c"), Optional(3));
    EXPECT_THAT(line.join(10, "c", "c"), Optional(10)) << "c has as many as any other, and waits no more";
    EXPECT_THAT(line.join(11, "b", "b"), Optional(11));
    EXPECT_EQ(line.size(), 6U);
    EXPECT_THAT(turns(line), ElementsAre(1, 6, 8, 2, 7, 9));
}

// Which group gives way must not hang on how the networks' names sort, or guessers in networks that sort
// after a player's would put the player out each time it came.
TEST(TurnLine, InAFullLineOnlyAGroupWithMoreWaitingThanTheNewcomersWillHaveGivesWay) {
    struct Case {
        std::vector<std::string> waiting;  // the group of each request in line, in the order they came
        std::string newcomer;
        std::optional<int> givesWay;  // the request that gives way, 0 the newcomer
    };
    for (const auto& [waiting, newcomer, givesWay] : std::vector<Case>{
             {{"b", "c", "d"}, "a", 0},
             {{"b", "c", "d"}, "e", 0},
             {{"a", "c", "e"}, "b", 0},
             {{"a", "b", "b"}, "0", 3},
             {{"a", "b", "b"}, "z", 3},
             {{"b", "b", "a", "a"}, "c", 4},
             {{"a", "a", "b", "b"}, "c", 4},
             {{"a", "a", "b"}, "a", 0},
         }) {
        TurnLine line(waiting.size(), 8);
        for (std::size_t request = 0; request < waiting.size(); ++request) {
            ASSERT_EQ(line.join(static_cast<int>(request) + 1, waiting[request], waiting[request]),
                      std::nullopt);
        }
        const int newcomerRequest = 100;
        const auto joined = line.join(newcomerRequest, newcomer, newcomer);
        EXPECT_EQ(joined, givesWay == 0 ? std::optional(newcomerRequest) : givesWay)
            << newcomer << " beside " << testing::PrintToString(waiting);
        EXPECT_EQ(line.size(), waiting.size());
        EXPECT_EQ(line.contains(newcomerRequest), givesWay != 0);
    }
}

TEST(TurnLine, ARequestWhoseClientHasGoneLeavesItsPlace) {
    TurnLine line(2, 2);
    EXPECT_EQ(line.join(1, "a", "a"), std::nullopt);
    EXPECT_EQ(line.join(2, "b", "b"), std::nullopt);
    line.leave(1);
    line.leave(1);
    EXPECT_FALSE(line.contains(1));
    EXPECT_EQ(line.join(3, "b", "b"), std::nullopt) << "its place is free";
    EXPECT_THAT(turns(line), ElementsAre(2, 3));
    EXPECT_EQ(line.next(), std::nullopt);
}

TEST(TurnLine, AnIPv6NetworkIsCountedWithinItsSlash48AndAnIPv4OneIsItsSlash24) {
    for (const auto& [address, group, network] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"fd49:1:2:3456::1", "fd49:1:2::/48", "fd49:1:2:3400::/56"},
             {"fd49:1:2:ff00::9", "fd49:1:2::/48", "fd49:1:2:ff00::/56"},
             {"192.0.2.77", "192.0.2.0/24", "192.0.2.0/24"},
             {"::ffff:192.0.2.77", "192.0.2.0/24", "192.0.2.0/24"}}) {
        sockaddr_storage place{};
        ASSERT_TRUE(placeOf(address, 0, place)) << address;
        EXPECT_EQ(groupOf(place), group) << address;
        EXPECT_EQ(networkOf(place), network) << address;
    }
}

}  // namespace
}  // namespace marovelle
