#include "turns.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "addresses.h"
#include "tls_stream.h"

namespace marovelle {
namespace {

using testing::ElementsAre;
using testing::Optional;

// Where a request comes from whose group is a share of its own.
From alone(const std::string& group, const std::string& network) {
    return {group, group, network};
}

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
        EXPECT_EQ(line.join(request, alone(group, network)), std::nullopt);
    }
    EXPECT_EQ(line.size(), 7U);
    EXPECT_THAT(turns(line), ElementsAre(1, 6, 4, 7, 5, 2, 3));
    EXPECT_EQ(line.size(), 0U);
}

TEST(TurnLine, AFullLineMakesRoomForANetworkWithFewerWaitingFromTheOneWithMost) {
    TurnLine line(6, 4);
    for (int request = 1; request <= 4; ++request) {
        EXPECT_EQ(line.join(request, alone("a", "a" + std::to_string(request % 2))), std::nullopt);
    }
    EXPECT_THAT(line.join(5, alone("a", "a1")), Optional(5)) << "past a group's share";
    EXPECT_EQ(line.join(6, alone("b", "b")), std::nullopt);
    EXPECT_EQ(line.join(7, alone("b", "b")), std::nullopt);
    // Full: a has four, b two, and c none.
    EXPECT_THAT(line.join(8, alone("c", "c")), Optional(4)) << "the newest of a's fullest network gives way";
    EXPECT_THAT(line.join(9, alone("c", "c")), Optional(3));
    EXPECT_THAT(line.join(10, alone("c", "c")), Optional(10))
        << "c has as many as any other, and waits no more";
    EXPECT_THAT(line.join(11, alone("b", "b")), Optional(11));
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
            ASSERT_EQ(line.join(static_cast<int>(request) + 1, alone(waiting[request], waiting[request])),
                      std::nullopt);
        }
        const int newcomerRequest = 100;
        const auto joined = line.join(newcomerRequest, alone(newcomer, newcomer));
        EXPECT_EQ(joined, givesWay == 0 ? std::optional(newcomerRequest) : givesWay)
            << newcomer << " beside " << testing::PrintToString(waiting);
        EXPECT_EQ(line.size(), waiting.size());
        EXPECT_EQ(line.contains(newcomerRequest), givesWay != 0);
    }
}

// What the line says is ahead of a newcomer is how many have their turn before it, as the line stands: were
// it more, a request would be answered busy that would have been served in time. Lines of a few shares, each
// of a few groups of a few networks, made by joins and turns in a random order, and newcomers from networks
// in line or not.
TEST(TurnLine, AheadOfANewcomerAreThoseWhoseTurnsComeBeforeIt) {
    std::mt19937 random(54);
    const auto from = [&](unsigned shares, unsigned groups, unsigned networks) {
        const std::string share(1, static_cast<char>('a' + random() % shares));
        const std::string group = share + std::to_string(random() % groups);
        return From{share, group, group + "." + std::to_string(random() % networks)};
    };
    for (int trial = 0; trial < 300; ++trial) {
        TurnLine line(1000, 1000);
        int request = 0;
        for (int step = 0; step < 40; ++step) {
            if (random() % 4 == 0) {
                line.next();
            } else {
                line.join(++request, from(3, 3, 2));
            }
        }
        const From newcomer = from(4, 4, 3);
        const std::string& network = newcomer.network;
        const std::size_t ahead = line.ahead(newcomer);
        TurnLine after = line;
        ASSERT_EQ(after.join(0, newcomer), std::nullopt);
        std::size_t before = 0;
        while (after.next() != 0) {
            ++before;
        }
        EXPECT_EQ(ahead, before) << "trial " << trial << ", a newcomer from " << network;
    }
}

// Shares nest: the shares take turns, then the groups within a share, then the networks within a group, so
// that a crowd of /24s from one /16 takes one share; and a full line makes room, at the widest level where
// the newcomer's own has fewer waiting than another, from the one with most.
TEST(TurnLine, SharesNestAndAFullLineMakesRoomAtEachLevel) {
    struct Case {
        std::string what;
        std::size_t bound;
        std::vector<From> waiting;  // requests 1 and on, in the order they came
        From newcomer;              // request 100
        std::optional<int> givesWay;
        std::vector<int> turns;  // of all that are left
    };
    const auto v4 = [](const std::string& share, const std::string& group) {
        return From{share, group, group};
    };
    for (const auto& [what, bound, waiting, newcomer, givesWay, order] : std::vector<Case>{
             {"a crowd of /24s of one /16 takes one share",
              10,
              {v4("A", "a1"), v4("A", "a2"), v4("A", "a3"), v4("A", "a4"), v4("B", "b1"), v4("B", "b1")},
              v4("C", "c1"),
              std::nullopt,
              {1, 5, 100, 2, 6, 3, 4}},
             {"a newcomer from a share with none waiting takes the place of the newest of the fullest group "
              "of "
              "the share with most",
              4,
              {v4("A", "a1"), v4("A", "a2"), v4("A", "a2"), v4("B", "b1")},
              v4("C", "c1"),
              3,
              {1, 4, 100, 2}},
             {"a new /24 of the crowd's /16, each of whose /24s has one waiting, is answered busy",
              4,
              {v4("A", "a1"), v4("A", "a2"), v4("A", "a3"), v4("B", "b1")},
              v4("A", "a4"),
              100,
              {1, 4, 2, 3}},
             {"within its own share, which has most, a new /24 takes a place of the /24 with most",
              4,
              {v4("A", "a1"), v4("A", "a1"), v4("A", "a1"), v4("B", "b1")},
              v4("A", "a2"),
              3,
              {1, 4, 100, 2}},
             {"a share with fewer than the biggest, but only by one, takes no place",
              5,
              {v4("A", "a1"), v4("A", "a2"), v4("A", "a3"), v4("B", "b1"), v4("B", "b2")},
              v4("B", "b3"),
              100,
              {1, 4, 2, 5, 3}},
             {"networks within a group within a share, three deep",
              10,
              {{"S", "g", "n1"}, {"S", "g", "n1"}, {"S", "g", "n2"}, {"T", "t", "t"}},
              {"S", "h", "h"},
              std::nullopt,
              {1, 4, 100, 3, 2}},
         }) {
        TurnLine line(bound, 8);
        for (std::size_t request = 0; request < waiting.size(); ++request) {
            ASSERT_EQ(line.join(static_cast<int>(request) + 1, waiting[request]), std::nullopt) << what;
        }
        EXPECT_EQ(line.join(100, newcomer), givesWay) << what;
        EXPECT_EQ(turns(line), order) << what;
    }
}

TEST(TurnLine, ARequestWhoseClientHasGoneLeavesItsPlace) {
    TurnLine line(2, 2);
    EXPECT_EQ(line.join(1, alone("a", "a")), std::nullopt);
    EXPECT_EQ(line.join(2, alone("b", "b")), std::nullopt);
    line.leave(1);
    line.leave(1);
    EXPECT_FALSE(line.contains(1));
    EXPECT_EQ(line.join(3, alone("b", "b")), std::nullopt) << "its place is free";
    EXPECT_THAT(turns(line), ElementsAre(2, 3));
    EXPECT_EQ(line.next(), std::nullopt);
}

TEST(TurnLine, AnIPv6NetworkIsCountedWithinItsSlash48AndSlash32AndAnIPv4OneIsItsSlash24WithinItsSlash16) {
    for (const auto& [address, share, group, network] :
         std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
             {"fd49:1:2:3456::1", "fd49:1::/32", "fd49:1:2::/48", "fd49:1:2:3400::/56"},
             {"fd49:1:2:ff00::9", "fd49:1::/32", "fd49:1:2::/48", "fd49:1:2:ff00::/56"},
             {"192.0.2.77", "192.0.0.0/16", "192.0.2.0/24", "192.0.2.0/24"},
             {"::ffff:192.0.2.77", "192.0.0.0/16", "192.0.2.0/24", "192.0.2.0/24"}}) {
        sockaddr_storage place{};
        ASSERT_TRUE(placeOf(address, 0, place)) << address;
        EXPECT_EQ(shareOf(place), share) << address;
        EXPECT_EQ(groupOf(place), group) << address;
        EXPECT_EQ(networkOf(place), network) << address;
    }
}

}  // namespace
}  // namespace marovelle
