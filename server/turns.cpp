#include "turns.h"

#include <algorithm>

namespace marovelle {

std::optional<int> TurnLine::join(int request, const std::string& group, const std::string& network) {
    const auto own = groups_.find(group);
    const std::size_t mine = own != groups_.end() ? own->second.waiting : 0;
    if (mine >= fromAGroup_ || bound_ == 0) {
        return request;
    }
    std::optional<int> givesWay;
    if (where_.size() >= bound_) {
        const auto biggest = std::ranges::max_element(groups_, [](const auto& one, const auto& other) {
            return one.second.waiting < other.second.waiting;
        });
        if (biggest->second.waiting <= mine) {
            return request;
        }
        // The newest of its network that has most waiting, which has waited least.
        const auto& networks = biggest->second.networks;
        const auto fullest = std::ranges::max_element(networks, [](const auto& one, const auto& other) {
            return one.second.size() < other.second.size();
        });
        givesWay = fullest->second.back();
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
