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

// How many turns of the others in `order` come before the `turn`th of `own`, as they take turns in rounds,
// each having `waiting` of its own: one before `own` in the order takes up to `turn` of them, one after it a
// round fewer. One that is not in the order would come last.
template <class Waiting>
std::size_t inRoundsBefore(const std::deque<std::string>& order, const std::string& own, std::size_t turn,
                           Waiting waiting) {
    std::size_t before = 0;
    bool past = false;
    for (const std::string& name : order) {
        if (name == own) {
            past = true;
        } else {
            before += std::min(waiting(name), past ? turn - 1 : turn);
        }
    }
    return before;
}

}  // namespace

std::optional<int> TurnLine::join(int request, const From& from) {
    const Path path = pathOf(from);
    std::size_t mine = 0;
    if (const auto share = line_.within.find(path[0]); share != line_.within.end()) {
        const auto group = share->second.within.find(path[1]);
        mine = group != share->second.within.end() ? group->second.waiting : 0;
    }
    if (mine >= fromAGroup_ || bound_ == 0) {
        return request;
    }
    std::optional<int> givesWay;
    if (where_.size() >= bound_) {
        givesWay = givingWay(line_, path, 0);
        if (!givesWay) {
            return request;
        }
        remove(*givesWay);
    }
    Node* node = &line_;
    for (const std::string& name : path) {
        ++node->waiting;
        Node& within = node->within[name];
        if (within.waiting == 0) {
            node->order.push_back(name);
        }
        node = &within;
    }
    ++node->waiting;
    node->requests.push_back(request);
    where_.emplace(request, path);
    return givesWay;
}

// Which request gives way in `node`, which is full, for a newcomer from `path`, of which `depth` names are
// those of `node` and the ones that hold it. Where the newcomer's own is among those with most waiting, the
// one to give way is found within its own; else the one with most gives way if it would still have more
// than the newcomer's will. Of those alike, the one whose turn is furthest off gives way.
std::optional<int> TurnLine::givingWay(const Node& node, const Path& path, std::size_t depth) {
    if (depth == path.size()) {
        return std::nullopt;  // the newcomer's own network, of which it is the newest
    }
    const auto own = node.within.find(path[depth]);
    const std::size_t mine = own != node.within.end() ? own->second.waiting : 0;
    const Node& most = node.within.at(
        *furthest(node.order, [&](const std::string& name) { return node.within.at(name).waiting; }));
    if (own != node.within.end() && mine >= most.waiting) {
        return givingWay(own->second, path, depth + 1);
    }
    if (most.waiting <= mine + 1) {
        return std::nullopt;
    }
    return newestOfFullest(most);
}

// The newest request of the network with most waiting, level by level, which has waited least.
int TurnLine::newestOfFullest(const Node& node) {
    if (node.within.empty()) {
        return node.requests.back();
    }
    return newestOfFullest(node.within.at(
        *furthest(node.order, [&](const std::string& name) { return node.within.at(name).waiting; })));
}

std::size_t TurnLine::ahead(const From& from) const {
    return turnOf(line_, pathOf(from), 0) - 1;
}

// Which of the turns of `node` a newcomer's would be, counting from 1.
std::size_t TurnLine::turnOf(const Node& node, const Path& path, std::size_t depth) {
    if (depth == path.size()) {
        return node.requests.size() + 1;
    }
    const auto own = node.within.find(path[depth]);
    const std::size_t ofOwn = own != node.within.end() ? turnOf(own->second, path, depth + 1) : 1;
    return ofOwn + inRoundsBefore(node.order, path[depth], ofOwn,
                                  [&](const std::string& name) { return node.within.at(name).waiting; });
}

void TurnLine::leave(int request) {
    if (contains(request)) {
        remove(request);
    }
}

std::optional<int> TurnLine::next() {
    if (line_.order.empty()) {
        return std::nullopt;
    }
    Path path;
    const Node* node = &line_;
    for (std::string& name : path) {
        name = node->order.front();
        node = &node->within.at(name);
    }
    const int request = node->requests.front();
    remove(request);
    // Each that was served goes to the back of its order, if it has more waiting.
    Node* at = &line_;
    for (const std::string& name : path) {
        const auto again = std::ranges::find(at->order, name);
        if (again == at->order.end()) {
            break;
        }
        at->order.erase(again);
        at->order.push_back(name);
        at = &at->within.at(name);
    }
    return request;
}

void TurnLine::remove(int request) {
    const auto found = where_.find(request);
    const Path path = found->second;
    where_.erase(found);
    removeFrom(line_, path, 0, request);
}

// Takes the request out of `node` and what holds it within; whether `node` has no one left waiting.
bool TurnLine::removeFrom(Node& node, const Path& path, std::size_t depth, int request) {
    --node.waiting;
    if (depth == path.size()) {
        node.requests.erase(std::ranges::find(node.requests, request));
    } else if (const auto within = node.within.find(path[depth]);
               removeFrom(within->second, path, depth + 1, request)) {
        node.order.erase(std::ranges::find(node.order, path[depth]));
        node.within.erase(within);
    }
    return node.waiting == 0;
}

}  // namespace marovelle
