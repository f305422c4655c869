#include "guards.h"

#include <gtest/gtest.h>

namespace marovelle {
namespace {

using std::chrono::seconds;

struct Guard : testing::Test {
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    LoginGuard guard{[this] { return now; }};

    // How long the client must wait before its next try is checked, to the second.
    int waitFor(const std::string& client = "stranger", const std::string& number = "123456789") {
        const auto start = now;
        while (!guard.admits(client, number)) {
            now += seconds(1);
        }
        const auto waited = static_cast<int>((now - start) / seconds(1));
        now = start;
        return waited;
    }

    // Fails as soon as each try is let in.
    void fail(int times, const std::string& client = "stranger", const std::string& number = "123456789") {
        for (int time = 0; time < times; ++time) {
            now += seconds(waitFor(client, number));
            guard.failed(client, number);
        }
    }
};

TEST_F(Guard, AfterFiveFailuresEachTryWaitsTwiceAsLongUpToALock) {
    fail(5);
    std::vector<int> waits;
    std::vector<int> accountWaits;
    for (int guess = 0; guess < 12; ++guess) {
        waits.push_back(waitFor());
        // Another client that has failed elsewhere meets only the account's lock, which ends sooner.
        accountWaits.push_back(waitFor("typo", "123456789"));
        fail(1);
        guard.failed("typo", "555555555");
        EXPECT_EQ(waitFor("owner"), 0);
    }
    EXPECT_EQ(waits, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 900, 900}));
    EXPECT_EQ(accountWaits, (std::vector<int>{0, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300, 300}));
}

TEST_F(Guard, TheOwnerGettingInEndsTheAccountsLockButNotTheGuessers) {
    fail(10);
    guard.failed("typo", "555555555");
    EXPECT_EQ(waitFor("typo"), 32);
    guard.succeeded("123456789");
    EXPECT_EQ(waitFor("typo"), 0);
    EXPECT_EQ(waitFor("stranger", "987654321"), 32);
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
