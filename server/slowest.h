#pragma once
// Which of many connections has sent the fewest bytes for its age, found without looking at each of them.
//
// The connections are kept in runs of a few, in the order they were added. Each run knows a count of bytes
// that none of its members is below, and a time that none of them came before, so that none of them has
// sent fewer bytes a second than that count over that age: a run whose bound is above the best found so far
// is passed over whole. As a member's bytes only grow, and members only leave, a run's bound stays true
// until the run is looked at again, which makes it exact once more.

#include <algorithm>
#include <chrono>
#include <limits>
#include <list>
#include <unordered_map>
#include <vector>

namespace marovelle {

// `Member` has `opened`, a time point of the steady clock, `received`, a count of bytes that never goes
// down, and `onWorker()`, which keeps it from being chosen while it is true.
template <class Member>
class Slowest {
public:
    using Clock = std::chrono::steady_clock;

    struct Found {
        Member* member = nullptr;
        double rate = 0;  // bytes a second
    };

    void add(Member& member, Clock::time_point now) {
        if (runs_.empty() || runs_.back().members.size() >= runSize || now - runs_.back().begun >= runSpan) {
            runs_.push_back({{}, std::numeric_limits<std::size_t>::max(), Clock::time_point::max(), now});
        }
        Run& run = runs_.back();
        run.members.push_back(&member);
        run.least = std::min(run.least, member.received);
        run.oldest = std::min(run.oldest, member.opened);
        places_[&member] = std::prev(runs_.end());
    }

    // Does nothing for a member that is not here.
    void remove(const Member& member) {
        const auto place = places_.find(&member);
        if (place == places_.end()) {
            return;
        }
        std::vector<Member*>& members = place->second->members;
        *std::ranges::find(members, &member) = members.back();
        members.pop_back();
        if (members.empty()) {
            runs_.erase(place->second);
        }
        places_.erase(place);
    }

    // The member, open at least `grace` and not on a worker, that has sent the fewest bytes a second; of two
    // alike the one that came first. Nothing when there is none.
    Found find(Clock::time_point now, Clock::duration grace) {
        Found best;
        const auto bound = [&](const Run& run) {
            return run.oldest > now - grace ? std::numeric_limits<double>::infinity()
                                            : rate(run.least, now - run.oldest);
        };
        const auto lookAt = [&](Run& run) {
            run.least = std::numeric_limits<std::size_t>::max();
            run.oldest = Clock::time_point::max();
            for (Member* member : run.members) {
                run.least = std::min(run.least, member->received);
                run.oldest = std::min(run.oldest, member->opened);
                const auto age = now - member->opened;
                if (age < grace || member->onWorker()) {
                    continue;
                }
                const double its = rate(member->received, age);
                if (best.member == nullptr || its < best.rate ||
                    (its == best.rate && member->opened < best.member->opened)) {
                    best = {member, its};
                }
            }
        };
        // The run most likely to hold the slowest first, so that its rate passes over most of the others.
        const auto likeliest = std::ranges::min_element(runs_, {}, bound);
        if (likeliest == runs_.end() || bound(*likeliest) == std::numeric_limits<double>::infinity()) {
            return best;
        }
        lookAt(*likeliest);
        for (auto run = runs_.begin(); run != runs_.end(); ++run) {
            const double least = bound(*run);
            if (run != likeliest && least != std::numeric_limits<double>::infinity() &&
                (best.member == nullptr || least <= best.rate)) {
                lookAt(*run);
            }
        }
        return best;
    }

private:
    static constexpr std::size_t runSize = 64;
    static constexpr auto runSpan = std::chrono::milliseconds(100);

    struct Run {
        std::vector<Member*> members;
        std::size_t least;         // no member has received fewer bytes
        Clock::time_point oldest;  // no member came before
        Clock::time_point begun;   // when the run was begun, which takes new members for a short while
    };

    static double rate(std::size_t bytes, Clock::duration age) {
        return static_cast<double>(bytes) /
               std::chrono::duration<double>(std::max(age, Clock::duration(1))).count();
    }

    std::list<Run> runs_;
    std::unordered_map<const Member*, typename std::list<Run>::iterator> places_;
};

}  // namespace marovelle
