#include "watch.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "addresses.h"

namespace marovelle {
namespace {

constexpr std::size_t largestHead = 16 << 10;
// How often deadlines are looked at, and how long taking connections rests when the system has no room.
constexpr auto sweepEvery = std::chrono::milliseconds(100);
// The most taken from one listener in a turn, so that the connections already held are not kept waiting.
constexpr int acceptsInATurn = 64;
// Files that the server keeps for itself: its archive, its listeners, the workers' needs.
constexpr std::size_t filesKept = 64;
constexpr unsigned char tlsHandshakeRecord = 22;
constexpr std::size_t tlsRecordHead = 5;
// So many connections at once are a crowd, whose memory is given back once most of them have gone.
constexpr std::size_t aCrowd = 256;
constexpr std::uint32_t everything = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;

void require(bool done, const std::string& what) {
    if (!done) {
        throw std::runtime_error(what);
    }
}

}  // namespace

HttpsServer::Waiting::Waiting(HttpsServer& server)
    : server_(server),
      poll_(epoll_create1(EPOLL_CLOEXEC)),
      line_(server.turns_.waiting, server.turns_.waitingFromANetwork) {
    require(poll_ >= 0, "cannot watch connections");
    for (const int file : server_.listeners_) {
        require(watch(file, EPOLL_CTL_ADD, EPOLLIN), "cannot watch connections");
    }
    require(
        watch(server_.wake_[0], EPOLL_CTL_ADD, EPOLLIN) && watch(server_.handBack_, EPOLL_CTL_ADD, EPOLLIN),
        "cannot watch connections");
    rlimit files{};
    const std::size_t allowed = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                                    ? static_cast<std::size_t>(files.rlim_cur)
                                    : server_.patience_.connections;
    limit_ =
        std::min(server_.patience_.connections, allowed > 2 * filesKept ? allowed - filesKept : allowed / 2);
}

HttpsServer::Waiting::~Waiting() {
    for (auto& [socket, connection] : held_) {
        server_.release(std::move(connection));
    }
    close(poll_);
}

void HttpsServer::Waiting::run() {
    std::array<epoll_event, 256> events{};
    auto nextSweep = Clock::now() + sweepEvery;
    for (;;) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextSweep - Clock::now());
        const int count = epoll_wait(poll_, events.data(), events.size(),
                                     static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
        for (int at = 0; at < count; ++at) {
            const int file = events[at].data.fd;
            if (file == server_.wake_[0]) {
                return;
            }
            if (file == server_.handBack_) {
                takeBack();
                continue;
            }
            if (std::ranges::find(server_.listeners_, file) != server_.listeners_.end()) {
                take(file);
            } else if (const auto found = held_.find(file); found != held_.end()) {
                advance(found, events[at].events);
            }
        }
        if (const auto now = Clock::now(); now >= nextSweep) {
            sweep(now);
            nextSweep = now + sweepEvery;
        }
        letGo();
        startTurns();
    }
}

bool HttpsServer::Waiting::owesTooMuch(const std::string& client) {
    const std::scoped_lock lock(server_.mutex_);
    return server_.owesTooMuch(client);
}

bool HttpsServer::Waiting::watch(int file, int how, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.fd = file;
    return epoll_ctl(poll_, how, file, &event) == 0;
}

HttpsServer::Waiting::Held::iterator HttpsServer::Waiting::keep(std::unique_ptr<Connection> connection) {
    const int socket = connection->socket;
    const auto added = held_.emplace(socket, std::move(connection)).first;
    count(*added->second, true);
    if (!watch(socket, EPOLL_CTL_ADD, everything)) {
        drop(added);
        return held_.end();
    }
    return added;
}

std::pair<std::unique_ptr<HttpsServer::Connection>, HttpsServer::Waiting::Held::iterator>
HttpsServer::Waiting::out(Held::iterator found) {
    Connection& connection = *found->second;
    count(connection, false);
    beforeSession_.remove(connection);
    inSession_.remove(connection);
    if (connection.heldBack) {
        auto& sockets = heldBack_.at(connection.client);
        sockets.erase(std::ranges::find(sockets, found->first));
        if (sockets.empty()) {
            heldBack_.erase(connection.client);
        }
    }
    line_.leave(found->first);
    connection.heldBack = false;
    connection.inLine = false;
    std::unique_ptr<Connection> owned = std::move(found->second);
    return {std::move(owned), held_.erase(found)};
}

HttpsServer::Waiting::Held::iterator HttpsServer::Waiting::drop(Held::iterator found) {
    const std::string client = found->second->client;
    const bool owed = found->second->unread() > 0;
    auto [connection, next] = out(found);
    server_.release(std::move(connection));
    if (owed && heldBack_.contains(client)) {
        owedLess_.push_back(client);
    }
    return next;
}

void HttpsServer::Waiting::handOn(Held::iterator found) {
    epoll_ctl(poll_, EPOLL_CTL_DEL, found->first, nullptr);
    server_.queue(out(found).first);
}

// A connection holds a session from when its session is made until it is let go, but not while its answer
// is being written or while it waits in line for a turn, as those are bounded otherwise.
void HttpsServer::Waiting::count(const Connection& connection, bool in) {
    if (connection.stream && !connection.replying && !connection.inLine) {
        sessions_ = in ? sessions_ + 1 : sessions_ - 1;
    }
}

// Goes on with the connections whose greeting a worker has answered, the answers that the workers could not
// write whole, and the requests that they sent back.
void HttpsServer::Waiting::takeBack() {
    std::uint64_t signals = 0;
    [[maybe_unused]] const auto got = read(server_.handBack_, &signals, sizeof signals);
    std::deque<Connection*> back;
    std::deque<std::unique_ptr<Connection>> unfinished;
    std::deque<std::unique_ptr<Connection>> sentBack;
    {
        const std::scoped_lock lock(server_.mutex_);
        back.swap(server_.handedBack_);
        unfinished.swap(server_.unfinished_);
        sentBack.swap(server_.sentBack_);
    }
    for (Connection* connection : back) {
        connection->busy = false;
        if (const auto found = held_.find(connection->socket); found != held_.end()) {
            advance(found);
        }
    }
    for (auto& connection : unfinished) {
        if (const auto added = keep(std::move(connection)); added != held_.end()) {
            advance(added);
        }
    }
    // Requests whose client came to owe too much while they waited for a worker: they go on as if they had
    // just come whole. The socket tells at once if it has been closed meanwhile.
    for (auto& connection : sentBack) {
        if (const auto added = keep(std::move(connection)); added != held_.end()) {
            inSession_.add(*added->second, Clock::now());
            complete(added);
        }
    }
}

// Takes waiting connections from the listener, as far as there is room.
void HttpsServer::Waiting::take(int listener) {
    for (int taken = 0; taken < acceptsInATurn; ++taken) {
        const auto now = Clock::now();
        if (!roomFor(now)) {
            rest();
            return;
        }
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        const int socket =
            accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                rest();
            }
            return;
        }
        std::string client = clientOf(peer);
        const bool proxied = server_.proxies_.contains(addressOf(peer));
        {
            const std::scoped_lock lock(server_.mutex_);
            if (!proxied && server_.openFor_[client] >= server_.patience_.perClient) {
                close(socket);
                continue;
            }
            ++server_.openFor_[client];
            ++server_.open_;
        }
        auto connection = std::make_unique<Connection>(socket, std::move(client), now);
        connection->network = networkOf(peer);
        connection->group = groupOf(peer);
        connection->proxied = proxied;
        if (const auto added = keep(std::move(connection)); added != held_.end()) {
            beforeSession_.add(*added->second, now);
        }
    }
}

// Whether another connection may be held, once the one that has sent least for longest has been cut if need
// be. Only a connection that has had time to send its greeting is cut, so that a new player is never cut for
// another.
bool HttpsServer::Waiting::roomFor(Clock::time_point now) {
    {
        const std::scoped_lock lock(server_.mutex_);
        if (server_.open_ < limit_) {
            return true;
        }
    }
    return cutSlowest(now, false);
}

// Cuts the connection that has sent the fewest bytes for its age, of those with a session if `withSession`;
// false when none has been open long enough.
bool HttpsServer::Waiting::cutSlowest(Clock::time_point now, bool withSession) {
    const auto grace = server_.patience_.firstByte / 5;
    auto slowest = inSession_.find(now, grace);
    if (!withSession) {
        const auto other = beforeSession_.find(now, grace);
        if (other.member != nullptr &&
            (slowest.member == nullptr || other.rate < slowest.rate ||
             (other.rate == slowest.rate && other.member->opened < slowest.member->opened))) {
            slowest = other;
        }
    }
    if (slowest.member == nullptr) {
        return false;
    }
    drop(held_.find(slowest.member->socket));
    return true;
}

// Stops taking connections until the next sweep.
void HttpsServer::Waiting::rest() {
    if (!resting_) {
        resting_ = true;
        for (const int file : server_.listeners_) {
            watch(file, EPOLL_CTL_MOD, 0);
        }
    }
}

void HttpsServer::Waiting::sweep(Clock::time_point now) {
    const auto& patience = server_.patience_;
    std::vector<int> deferred;
    for (auto each = held_.begin(); each != held_.end();) {
        const Connection& connection = *each->second;
        if (connection.deferred) {
            deferred.push_back(connection.socket);
        }
        const auto deadline =
            connection.replying
                ? connection.replyBy
                : connection.opened + (connection.begun ? patience.request : patience.firstByte);
        each = now >= deadline && !connection.busy ? drop(each) : std::next(each);
    }
    for (const int socket : deferred) {
        if (const auto found = held_.find(socket); found != held_.end()) {
            advance(found);
        }
    }
    if (resting_) {
        resting_ = false;
        for (const int file : server_.listeners_) {
            watch(file, EPOLL_CTL_MOD, EPOLLIN);
        }
    }
    giveBack();
}

// Gives what a crowd's connections took back to the system once most of them have gone, as the allocator
// would keep it all for a crowd to come. That takes up to a tenth of a second after a big crowd, so it is
// done beside this thread.
void HttpsServer::Waiting::giveBack() {
    mostHeld_ = std::max(mostHeld_, held_.size());
    if (mostHeld_ < aCrowd || held_.size() > mostHeld_ / 4 ||
        (givingBack_.valid() && givingBack_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) {
        return;
    }
    mostHeld_ = held_.size();
#ifdef __GLIBC__
    try {
        givingBack_ = std::async(std::launch::async, [] { malloc_trim(0); });
    } catch (const std::system_error&) {
        // No thread to be had now: it is given back after the next crowd.
    }
#endif
}

// Goes on with a connection that the socket's `events` stir, or that has come back from a worker.
void HttpsServer::Waiting::advance(Held::iterator found, std::uint32_t events) {
    Connection& connection = *found->second;
    const bool closed = (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
    if (connection.busy) {
        return;
    }
    // A complete request that is held is not read further: only its client's leaving matters.
    if (connection.heldBack || connection.inLine) {
        if (closed) {
            drop(found);
        }
        return;
    }
    const Outcome outcome = advance(connection);
    if (outcome == Outcome::failed || outcome == Outcome::written) {
        drop(found);
    } else if (outcome == Outcome::complete && complete(found) && closed) {
        drop(found);
    }
}

bool HttpsServer::Waiting::complete(Held::iterator found) {
    Connection& connection = *found->second;
    if (owesTooMuch(connection.client)) {
        holdBack(connection);
        return true;
    }
    if (connection.refusal == 0 && server_.turns_.paths.contains(connection.head->path)) {
        return joinLine(found);
    }
    handOn(found);
    return false;
}

// Keeps a complete request here, watched, counted among the sessions, within its deadline and open to being
// cut, until its client has read enough of its earlier answers.
void HttpsServer::Waiting::holdBack(Connection& connection) {
    connection.heldBack = true;
    connection.waited = true;
    heldBack_[connection.client].push_back(connection.socket);
}

// Keeps a complete request here in line for a turn, watched and within its deadline; or, when the line has no
// place for it, answers it busy; or answers busy the one that gives way for it.
bool HttpsServer::Waiting::joinLine(Held::iterator found) {
    Connection& connection = *found->second;
    const auto givesWay = line_.join(connection.socket, connection.group, connection.network);
    if (givesWay == connection.socket) {
        connection.refusal = 503;
        handOn(found);
        return false;
    }
    count(connection, false);
    inSession_.remove(connection);
    connection.inLine = true;
    connection.waited = true;
    if (givesWay) {
        const auto other = held_.find(*givesWay);
        other->second->refusal = 503;
        handOn(other);
    }
    return true;
}

// Hands on the held requests of each client that has read enough, or been cut, since.
void HttpsServer::Waiting::letGo() {
    if (owedLess_.empty()) {
        return;
    }
    std::vector<std::string> clients;
    clients.swap(owedLess_);
    for (const std::string& client : clients) {
        const auto waiting = heldBack_.find(client);
        if (waiting == heldBack_.end() || owesTooMuch(client)) {
            continue;
        }
        const std::deque<int> sockets = std::move(waiting->second);
        heldBack_.erase(waiting);
        for (const int socket : sockets) {
            const auto found = held_.find(socket);
            found->second->heldBack = false;
            complete(found);
        }
    }
}

// Lets requests from the line take the turns that are free, in the line's order. One whose client has gone
// takes none, and one whose client has come to owe too much waits here for it to read.
void HttpsServer::Waiting::startTurns() {
    while (line_.size() > 0) {
        {
            const std::scoped_lock lock(server_.mutex_);
            if (server_.inTurn_ >= server_.turns_.atOnce) {
                return;
            }
        }
        const auto found = held_.find(*line_.next());
        Connection& connection = *found->second;
        if (gone(connection.socket)) {
            drop(found);
            continue;
        }
        connection.inLine = false;
        count(connection, true);
        if (owesTooMuch(connection.client)) {
            inSession_.add(connection, Clock::now());
            holdBack(connection);
            continue;
        }
        {
            const std::scoped_lock lock(server_.mutex_);
            ++server_.inTurn_;
        }
        connection.turn = true;
        handOn(found);
    }
}

// Reads what has come, as far as it goes without waiting.
HttpsServer::Waiting::Outcome HttpsServer::Waiting::advance(Connection& connection) {
    using Progress = TlsStream::Progress;
    if (connection.replying) {
        const Progress progress = connection.stream->writeNow(connection.unwritten);
        return progress == Progress::done      ? Outcome::written
               : progress == Progress::waiting ? Outcome::waiting
                                               : Outcome::failed;
    }
    if (!connection.stream) {
        const auto greeted = greeting(connection);
        if (greeted != Outcome::complete) {
            return greeted;
        }
        connection.deferred = sessions_ >= server_.patience_.sessions && !cutSlowest(Clock::now(), true);
        if (connection.deferred) {
            return Outcome::waiting;
        }
        connection.stream =
            std::make_unique<TlsStream>(connection.socket, server_.context_.get(), true, server_.wake_[0]);
        count(connection, true);
        beforeSession_.remove(connection);
        inSession_.add(connection, Clock::now());
        if (connection.stream->session() == nullptr) {
            return Outcome::failed;
        }
    }
    if (connection.refused) {
        return Outcome::failed;
    }
    // Until this side has said all its part of the handshake, each step may cost milliseconds, as the first
    // does, or any once the client has sent its greeting in pieces: a worker takes it, once the client has
    // sent something more.
    if (!connection.handshaken && !connection.stream->saidItsPart()) {
        if (!stirred(connection.socket)) {
            return Outcome::waiting;
        }
        connection.busy = true;
        {
            const std::scoped_lock lock(server_.mutex_);
            server_.greeted_.push_back(&connection);
        }
        server_.work_.notify_one();
        return Outcome::waiting;
    }
    if (!connection.handshaken) {
        const Progress progress = connection.stream->handshakeNow();
        if (progress != Progress::done) {
            return progress == Progress::waiting ? Outcome::waiting : Outcome::failed;
        }
        connection.handshaken = true;
    }
    for (;;) {
        const std::size_t before = connection.text.size();
        const Progress progress = connection.stream->readNow(connection.text);
        if (progress != Progress::done) {
            return progress == Progress::waiting ? Outcome::waiting : Outcome::failed;
        }
        connection.received += connection.text.size() - before;
        connection.begun = true;
        if (const Outcome judged = judge(connection); judged != Outcome::waiting) {
            return judged;
        }
    }
}

// Whether the socket has something to be read, or its end.
bool HttpsServer::Waiting::stirred(int socket) {
    char byte = 0;
    return recv(socket, &byte, 1, MSG_PEEK) >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// Whether the first record of the client's greeting has arrived whole, looked at in place.
HttpsServer::Waiting::Outcome HttpsServer::Waiting::greeting(Connection& connection) {
    int available = 0;
    std::array<unsigned char, tlsRecordHead> head{};
    const auto peeked = recv(connection.socket, head.data(), head.size(), MSG_PEEK);
    if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ||
        ioctl(connection.socket, FIONREAD, &available) != 0) {
        return Outcome::failed;
    }
    connection.received = static_cast<std::size_t>(std::max(available, 0));
    if (peeked < static_cast<int>(head.size())) {
        return Outcome::waiting;
    }
    // Anything but a greeting goes on at once, to be refused by the session.
    const std::size_t whole = tlsRecordHead + (std::size_t{head[3]} << 8 | head[4]);
    return head[0] == tlsHandshakeRecord && connection.received < whole ? Outcome::waiting
                                                                        : Outcome::complete;
}

// Whether the request is whole, or can be refused by its head.
HttpsServer::Waiting::Outcome HttpsServer::Waiting::judge(Connection& connection) const {
    std::string& text = connection.text;
    if (!connection.head) {
        const std::size_t headEnd = text.find("\r\n\r\n");
        if (headEnd == std::string::npos || headEnd > largestHead) {
            connection.refusal = text.size() > largestHead ? 431 : 0;
            return connection.refusal != 0 ? Outcome::complete : Outcome::waiting;
        }
        const Head head = headOf(std::string_view(text).substr(0, headEnd + 2));
        const auto& routes = server_.routes_;
        connection.refusal = !head.sound                                            ? 400
                             : head.method != "POST" || !routes.contains(head.path) ? 404
                             : head.chunked || !head.length                         ? 411
                             : *head.length > server_.patience_.largestBody         ? 413
                             : connection.proxied ? server_.forward(connection, head.forwarded)
                                                  : 0;
        if (connection.refusal != 0) {
            return Outcome::complete;
        }
        // A few bytes, which the socket's buffer takes at once.
        connection.stream->until(Clock::now() + server_.patience_.reply);
        if (head.expectsContinue && !connection.stream->write("HTTP/1.1 100 Continue\r\n\r\n")) {
            return Outcome::failed;
        }
        text.erase(0, headEnd + 4);
        connection.head = head;
    }
    if (text.size() < *connection.head->length) {
        return Outcome::waiting;
    }
    text.resize(*connection.head->length);
    return Outcome::complete;
}

}  // namespace marovelle
