#pragma once
// Keeps things that are costly to make, within a budget. When it is full, what was used longest ago goes.

#include <cstddef>
#include <list>
#include <unordered_map>

namespace marovelle {

template <class Key, class Thing>
class RecentCache {
public:
    explicit RecentCache(std::size_t budget) : budget_(budget) {}

    // Null if it is not there. The pointer lasts until the next `put`.
    const Thing* find(const Key& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) {
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->thing;
    }

    void put(const Key& key, Thing thing, std::size_t cost) {
        if (index_.contains(key)) {
            return;
        }
        entries_.push_front({key, std::move(thing), cost});
        index_.emplace(key, entries_.begin());
        for (spent_ += cost; spent_ > budget_; entries_.pop_back()) {
            spent_ -= entries_.back().cost;
            index_.erase(entries_.back().key);
        }
    }

private:
    struct Entry {
        Key key;
        Thing thing;
        std::size_t cost;
    };

    std::size_t budget_;
    std::size_t spent_ = 0;
    std::list<Entry> entries_;
    std::unordered_map<Key, typename std::list<Entry>::iterator> index_;
};

}  // namespace marovelle
