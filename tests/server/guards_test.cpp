#include "guards.h"

#include <gtest/gtest.h>

namespace marovelle {
namespace {

using std::chrono::seconds;

struct Guard : testing::Test {
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    LoginGuard guard{[this] { return now; }};

    // How long the client must wait before its next try is checked, in seconds.
    long waitFor(const std::string& client = "stranger", const std::string& number = "123456789") {
        return std::chrono::ceil<seconds>(guard.wait(client, number)).count();
    }

    // Fails as soon as each try is let in.
    void fail(int times, const std::string& client = "stranger", const std::string& number = "123456789") {
        for (int time = 0; time < times; ++time) {
            now += guard.wait(client, number);
            ASSERT_TRUE(guard.begin(client, number));
        }
    }
};

TEST_F(Guard, AfterFiveFailuresEachTryWaitsTwiceAsLongUpToALock) {
    fail(5);
    // Another client that has failed elsewhere meets only the account's lock, which ends sooner.
    fail(1, "typo", "555555555");
    std::vector<long> waits;
    std::vector<long> accountWaits;
    for (int guess = 0; guess < 12; ++guess) {
        waits.push_back(waitFor());
        accountWaits.push_back(waitFor("typo"));
        EXPECT_EQ(waitFor("owner"), 0);
        EXPECT_FALSE(guard.begin("stranger", "123456789")) << "too soon";
        fail(1);
    }
    EXPECT_EQ(waits, (std::vector<long>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 900, 900}));
    EXPECT_EQ(accountWaits, (std::vector<long>{1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300, 300}));
}

TEST_F(Guard, TheOwnerGettingInEndsTheAccountsLockButNotTheGuessers) {
    fail(10);
    fail(1, "typo", "555555555");
    EXPECT_EQ(waitFor("typo"), 32);
    fail(1, "owner");
    guard.succeeded("owner", "123456789");
    EXPECT_EQ(waitFor("typo"), 0);
    EXPECT_EQ(waitFor("stranger", "987654321"), 32);
    // Taken back, the owner's one try leaves the owner as clean as before.
    fail(1, "typo");
    EXPECT_EQ(waitFor("owner"), 0);
}

TEST_F(Guard, FailuresAreForgottenAfterAnHourOfQuiet) {
    fail(12);
    now += seconds(3599);
    fail(1);
    EXPECT_EQ(waitFor(), 256);
    now += seconds(3600);
    fail(5);
    EXPECT_EQ(waitFor(), 1);
}

TEST(WriteAllowance, TheBucketRefillsSlowlyAndForEachClient) {
    auto now = std::chrono::steady_clock::now();
    WriteAllowance allowance([&] { return now; }, {.burst = 3, .refill = seconds(10)});
    std::string taken;
    for (int write = 0; write < 4; ++write) {
        taken += allowance.take("one") ? '+' : '-';
    }
    now += seconds(15);
    for (int write = 0; write < 3; ++write) {
        taken += allowance.take("one") ? '+' : '-';
    }
    EXPECT_EQ(taken, "+++-+--");
    EXPECT_TRUE(allowance.take("two"));
}

}  // namespace
}  // namespace marovelle
