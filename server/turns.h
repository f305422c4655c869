#pragma once
// The line of requests that wait for one of a few turns at something scarce, as hashing a password is.
//
// Requests are kept by the network they come from, and the networks take turns, so that many requests from
// one network take only that network's share. A network is a group (an IPv4 /24, an IPv6 /48, which one
// customer is usually given whole) with the smaller networks it holds (an IPv6 /56; an IPv4 /24 holds only
// itself): the groups take turns first, then the smaller networks within the group, so that a /48 spread
// over many /56s has no more of the line than one network. The line is bounded, overall and for each group.
// When it is full, a request gets a place only if the group that has most waiting would still have more than
// the request's group will have with it; then one request of that biggest group gives way. When no group has
// so many, as when every group has one waiting, the newcomer is the one answered busy: what gives way never
// depends on how an address is written. The line holds only numbers that name the requests.

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace marovelle {

class TurnLine {
public:
    TurnLine(std::size_t bound, std::size_t fromAGroup) : bound_(bound), fromAGroup_(fromAGroup) {}

    // Puts the request in line, and gives the one that gives way for it: none if there was room, `request`
    // itself when it cannot have a place.
    std::optional<int> join(int request, const std::string& group, const std::string& network);
    // Takes the request out of the line, as its client has gone; nothing if it is not in line.
    void leave(int request);
    // Takes the next request whose turn it is out of the line, if there is one.
    std::optional<int> next();

    // How many would have their turn before a newcomer from the group, as the line stands: every one of the
    // group's own, and of each other group those whose turns come in the rounds up to the newcomer's.
    std::size_t ahead(const std::string& group) const;

    std::size_t size() const { return where_.size(); }
    bool contains(int request) const { return where_.contains(request); }

private:
    struct Group {
        std::map<std::string, std::deque<int>> networks;
        std::deque<std::string> order;  // its networks that have someone waiting, in the order of their turns
        std::size_t waiting = 0;
    };
    struct Place {
        std::string group;
        std::string network;
    };

    void remove(int request);

    std::size_t bound_;
    std::size_t fromAGroup_;
    std::map<std::string, Group> groups_;
    std::deque<std::string> order_;  // the groups with someone waiting, in the order of their turns
    std::unordered_map<int, Place> where_;
};

}  // namespace marovelle
