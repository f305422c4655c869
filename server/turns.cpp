#include "turns.h"

#include <algorithm>

namespace marovelle {
namespace {

// The last of `order` for which `size` is greatest.
template <class Size>
std::deque<std::string>::const_iterator furthest(const std::deque<std::string>& order, Size size) {
    auto found = order.begin();
    for (auto each = order.begin(); each != order.end(); ++each) {
        if (size(*each) >= size(*found)) {
            found = each;
        }
    }
    return found;
}

}  // namespace

std::optional<int> TurnLine::join(int request, const std::string& group, const std::string& network) {
    const auto own = groups_.find(group);
    const std::size_t mine = own != groups_.end() ? own->second.waiting : 0;
    if (mine >= fromAGroup_ || bound_ == 0) {
        return request;
    }
    std::optional<int> givesWay;
    if (where_.size() >= bound_) {
        // The group with most waiting gives way only when it would still have more than the newcomer's will,
        // so a tie is never broken by anything that a client chooses, as the text of its address is. Of
        // groups alike, the one whose turn is furthest off gives way, and within it the network alike.
        const auto biggest =
            furthest(order_, [&](const std::string& name) { return groups_.at(name).waiting; });
        Group& from = groups_.at(*biggest);
        if (from.waiting <= mine + 1) {
            return request;
        }
        // The newest of its network that has most waiting, which has waited least.
        const auto fullest =
            furthest(from.order, [&](const std::string& name) { return from.networks.at(name).size(); });
        givesWay = from.networks.at(*fullest).back();
        remove(*givesWay);
    }
    Group& joined = groups_[group];
    if (joined.waiting++ == 0) {
        order_.push_back(group);
    }
    auto& line = joined.networks[network];
    if (line.empty()) {
        joined.order.push_back(network);
    }
    line.push_back(request);
    where_.emplace(request, Place{group, network});
    return givesWay;
}

std::size_t TurnLine::ahead(const std::string& group) const {
    const auto own = groups_.find(group);
    const std::size_t mine = own != groups_.end() ? own->second.waiting : 0;
    std::size_t before = mine;
    for (const auto& [name, other] : groups_) {
        before += name != group ? std::min(other.waiting, mine + 1) : 0;
    }
    return before;
}

void TurnLine::leave(int request) {
    if (contains(request)) {
        remove(request);
    }
}

std::optional<int> TurnLine::next() {
    if (order_.empty()) {
        return std::nullopt;
    }
    const std::string group = order_.front();
    const std::string network = groups_.at(group).order.front();
    const int request = groups_.at(group).networks.at(network).front();
    remove(request);
    // The group, and its network within it, go to the back of their orders if they have more waiting.
    if (const auto still = groups_.find(group); still != groups_.end()) {
        auto& order = still->second.order;
        if (const auto again = std::ranges::find(order, network); again != order.end()) {
            order.erase(again);
            order.push_back(network);
        }
        order_.erase(std::ranges::find(order_, group));
        order_.push_back(group);
    }
    return request;
}

void TurnLine::remove(int request) {
    const auto found = where_.find(request);
    const Place place = found->second;
    where_.erase(found);
    const auto group = groups_.find(place.group);
    const auto network = group->second.networks.find(place.network);
    auto& line = network->second;
    line.erase(std::ranges::find(line, request));
    if (line.empty()) {
        auto& order = group->second.order;
        order.erase(std::ranges::find(order, place.network));
        group->second.networks.erase(network);
    }
    if (--group->second.waiting == 0) {
        order_.erase(std::ranges::find(order_, place.group));
        groups_.erase(group);
    }
}

}  // namespace marovelle
