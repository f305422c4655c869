/*
 * Two limiters that work out their state from a stored time whenever they are asked, so no timer
 * runs. `begin` records a failure before the password is checked and `succeeded` takes it back,
 * which makes the recorded counts decide every later wait. Each class guards its maps with its own
 * mutex, and now and then a call sweeps out entries that no longer matter.
 */
#include "guards.h"

#include <algorithm>

namespace marovelle {
namespace {

using std::chrono::steady_clock;

// Keeps the shift of `1L` below within even a 32-bit long, however high the count climbs.
constexpr int longestDoubling = 30;
constexpr unsigned sweepEvery = 1024;

}  // namespace

LoginGuard::LoginGuard(Clock clock, LoginRules rules) : clock_(std::move(clock)), rules_(rules) {}

steady_clock::time_point LoginGuard::nextTry(Book& book, const std::string& key, std::chrono::seconds lock) {
    const auto found = book.find(key);
    if (found == book.end()) {
        return steady_clock::time_point::min();
    }
    const Failures& failures = found->second;
    if (clock_() - failures.last >= rules_.forgetAfter) {
        book.erase(found);
        return steady_clock::time_point::min();
    }
    // With the default rules the 4th failure gives -1 and no wait, the 5th 1 second, the 8th 8
    // seconds; a client's 15th would give 1024 but is held to its lock of 900.
    const int doublings = std::min(failures.count - rules_.freeTries, longestDoubling);
    const auto wait =
        doublings < 0 ? std::chrono::seconds(0) : std::min(lock, rules_.firstWait * (1L << doublings));
    return failures.last + wait;
}

// The caller must hold `mutex_`. The client is looked up first because `nextTry` drops an expired
// entry, so that `contains` then finds only recent failures.
steady_clock::duration LoginGuard::waitLocked(const std::string& client, const std::string& number) {
    const auto now = clock_();
    const auto clientsTurn = nextTry(clients_, client, rules_.clientLock);
    // The account's lock holds only clients that have failed lately.
    const auto turn = clients_.contains(client)
                          ? std::max(clientsTurn, nextTry(accounts_, number, rules_.accountLock))
                          : clientsTurn;
    // Raised to `now` before subtracting, as subtracting from the distant past would overflow.
    return std::max(turn, now) - now;
}

steady_clock::duration LoginGuard::wait(const std::string& client, const std::string& number) {
    const std::scoped_lock lock(mutex_);
    return waitLocked(client, number);
}

bool LoginGuard::begin(const std::string& client, const std::string& number) {
    const std::scoped_lock lock(mutex_);
    if (waitLocked(client, number) > steady_clock::duration::zero()) {
        return false;
    }
    const auto now = clock_();
    // A new entry starts at zero, so it becomes 1 on either branch.
    for (auto* failures : {&clients_[client], &accounts_[number]}) {
        const bool forgotten = now - failures->last >= rules_.forgetAfter;
        *failures = {forgotten ? 1 : failures->count + 1, now};
    }
    if (++failuresSinceSweep_ % sweepEvery == 0) {
        forgetOld(clients_);
        forgetOld(accounts_);
    }
    return true;
}

void LoginGuard::succeeded(const std::string& client, const std::string& number) {
    const std::scoped_lock lock(mutex_);
    accounts_.erase(number);
    if (const auto found = clients_.find(client); found != clients_.end() && --found->second.count <= 0) {
        clients_.erase(found);
    }
}

void LoginGuard::forgetOld(Book& book) {
    const auto now = clock_();
    std::erase_if(book, [&](const auto& entry) { return now - entry.second.last >= rules_.forgetAfter; });
}

WriteAllowance::WriteAllowance(Clock clock, WriteRules rules) : clock_(std::move(clock)), rules_(rules) {}

bool WriteAllowance::take(const std::string& client) {
    const std::scoped_lock lock(mutex_);
    const auto now = clock_();
    const auto refilled = [&](const Bucket& bucket) {
        const std::chrono::duration<double> since = now - bucket.at;
        return std::min(rules_.burst, bucket.left + since / rules_.refill);
    };
    // A full bucket equals a new one, so dropping it changes nothing. This comes before the
    // reference below is taken, which erasing could leave dangling.
    if (++takenSinceSweep_ % sweepEvery == 0) {
        std::erase_if(buckets_, [&](const auto& entry) { return refilled(entry.second) >= rules_.burst; });
    }
    Bucket& bucket = buckets_.try_emplace(client, Bucket{rules_.burst, now}).first->second;
    // Fractions are kept, so refused calls lose no refill: by default 0.5 left becomes 1 after 60
    // seconds.
    bucket = {refilled(bucket), now};
    if (bucket.left < 1) {
        return false;
    }
    bucket.left -= 1;
    return true;
}

}  // namespace marovelle
