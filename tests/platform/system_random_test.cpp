// The operating system's chance, which guards accounts in the real game.

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "platform/system_random.h"

namespace marovelle {
namespace {

TEST(SystemRandom, DrawsEveryNumberOfItsRangeAndNoOther) {
    SystemRandom chance;
    std::set<int> drawn;
    for (int draw = 0; draw < 200; ++draw) {
        drawn.insert(chance.between(-1, 1));
    }
    EXPECT_EQ(drawn, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(chance.between(7, 7), 7);
    EXPECT_GE(chance.between(0, std::numeric_limits<int>::max()), 0);
}

}  // namespace
}  // namespace marovelle
