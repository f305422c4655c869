#pragma once
// The line of requests that wait for one of a few turns at something scarce, as hashing a password is.
//
// Requests are kept by the network they come from, and the networks take turns, so that many requests from
// one network take only that network's share. Networks nest: a share (an IPv4 /16, an IPv6 /32) holds groups
// (an IPv4 /24, an IPv6 /48, which one customer is usually given whole), and a group holds networks (an IPv6
// /56; an IPv4 /24 holds only itself). The shares take turns first, then the groups within each share, then
// the networks within each group, so that a crowd of /24s from a few large networks takes only a few shares,
// and a /48 spread over many /56s no more than one group's part. Each takes its turn in the order in which
// it was served last, one that has just begun to wait after the others: one that tries again at once gains
// nothing by it. The line is bounded, overall and for each group. When it is full, a request gets a place
// only if, at some level, one beside its own has more waiting than its own will have with it; then one
// request of the one with most gives way. When none has so many, as when every network has one waiting, the
// newcomer is the one answered busy: what gives way never depends on how an address is written. The line
// holds only numbers that name the requests.

#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace marovelle {

// Where a request comes from, from the widest of its networks to the narrowest.
struct From {
    std::string share;
    std::string group;
    std::string network;
};

class TurnLine {
public:
    TurnLine(std::size_t bound, std::size_t fromAGroup) : bound_(bound), fromAGroup_(fromAGroup) {}

    // Puts the request in line, and gives the one that gives way for it: none if there was room, `request`
    // itself when it cannot have a place.
    std::optional<int> join(int request, const From& from);
    // Takes the request out of the line, as its client has gone; nothing if it is not in line.
    void leave(int request);
    // Takes the next request whose turn it is out of the line, if there is one.
    std::optional<int> next();

    // How many would have their turn before a newcomer, as the line stands: at each level, of those beside
    // its own, the turns that come in the rounds up to the newcomer's.
    std::size_t ahead(const From& from) const;

    std::size_t size() const { return where_.size(); }
    bool contains(int request) const { return where_.contains(request); }

private:
    using Path = std::array<std::string, 3>;  // the share, the group and the network
    // A share, a group, a network, or the whole line.
    struct Node {
        std::map<std::string, Node> within;
        std::deque<std::string> order;  // those within that have someone waiting, in the order of their turns
        std::deque<int> requests;       // a network's, in the order they came
        std::size_t waiting = 0;
    };

    static Path pathOf(const From& from) { return {from.share, from.group, from.network}; }
    static std::optional<int> givingWay(const Node& node, const Path& path, std::size_t depth);
    static int newestOfFullest(const Node& node);
    static std::size_t turnOf(const Node& node, const Path& path, std::size_t depth);
    static bool removeFrom(Node& node, const Path& path, std::size_t depth, int request);
    void remove(int request);

    std::size_t bound_;
    std::size_t fromAGroup_;
    Node line_;
    std::unordered_map<int, Path> where_;
};

}  // namespace marovelle
