#pragma once
// What keeps one client from guessing passwords quickly or filling the disk. Both forget a client that has
// been quiet for a while, so what they hold stays small. Safe to call from several threads.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace marovelle {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

// Failed logins back off, for each account and for each client: a few are free, then each further try
// waits twice as long as the one before, up to a lock. A try that comes too soon is refused unchecked, so
// it tells nothing about the password, and it does not count as a failure.
//
// A stranger must not be able to shut the owner out. The account's lock is bounded in time, and it holds
// only clients that have failed lately: from anywhere else the owner is always let in. A stranger who
// moves to fresh addresses so gets one try for each, and then waits as every failing client does.
struct LoginRules {
    int freeTries = 5;
    std::chrono::seconds firstWait{1};
    std::chrono::seconds accountLock{5 * 60};
    std::chrono::seconds clientLock{15 * 60};
    std::chrono::seconds forgetAfter{60 * 60};
};

class LoginGuard {
public:
    explicit LoginGuard(Clock clock, LoginRules rules = {});

    // How long a login to account `number` from `client` must wait before it is checked; zero when it may
    // be checked now.
    std::chrono::steady_clock::duration wait(const std::string& client, const std::string& number);
    // Whether it may be checked now. If so it counts as a failure at once, so that many tries sent together
    // cannot all slip in before the first of them has failed; `succeeded` takes that back.
    bool begin(const std::string& client, const std::string& number);
    // The owner is in, so the account's failures are forgotten. Of the client's, only this try's failure is
    // taken back, or a stranger could clear them by opening an account of their own between guesses.
    void succeeded(const std::string& client, const std::string& number);

private:
    struct Failures {
        int count = 0;
        std::chrono::steady_clock::time_point last;
    };
    using Book = std::map<std::string, Failures>;

    // When the next try may come; the distant past when there are no failures on record.
    std::chrono::steady_clock::time_point nextTry(Book& book, const std::string& key,
                                                  std::chrono::seconds lock);
    std::chrono::steady_clock::duration waitLocked(const std::string& client, const std::string& number);
    void forgetOld(Book& book);

    Clock clock_;
    LoginRules rules_;
    std::mutex mutex_;
    Book accounts_;
    Book clients_;
    unsigned failuresSinceSweep_ = 0;
};

// How many writes one client may make: a bucket that holds `burst` and fills by one every `refill`.
struct WriteRules {
    double burst = 30;
    std::chrono::seconds refill{2 * 60};
};

class WriteAllowance {
public:
    explicit WriteAllowance(Clock clock, WriteRules rules = {});

    // Takes one from the client's bucket; false when it is empty.
    bool take(const std::string& client);

private:
    struct Bucket {
        double left;
        std::chrono::steady_clock::time_point at;
    };

    Clock clock_;
    WriteRules rules_;
    std::mutex mutex_;
    std::map<std::string, Bucket> buckets_;
    unsigned takenSinceSweep_ = 0;
};

}  // namespace marovelle
