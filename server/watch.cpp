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
#include <iostream>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "addresses.h"
#include "http_head.h"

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
// How long the server goes without a connection coming or going before what it took is given back, whatever
// it was.
constexpr auto quietFor = std::chrono::seconds(2);
// The longest that a connection refused by its head is read and thrown away, after its answer, for its
// client to stop sending.
constexpr auto lingerFor = std::chrono::seconds(2);
constexpr std::uint32_t everything = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
// How often the owner is told again of something that goes on.
constexpr auto tellingEvery = std::chrono::minutes(1);

void require(bool done, const std::string& what) {
    if (!done) {
        throw std::runtime_error(what);
    }
}

From fromOf(const Connection& connection) {
    return {connection.share, connection.group, connection.network};
}

}  // namespace

Watch::Watch(Watched watched, Handover& handover)
    : watched_(std::move(watched)),
      handover_(handover),
      poll_(epoll_create1(EPOLL_CLOEXEC)),
      line_(watched_.turns.waiting, watched_.turns.waitingFromANetwork) {
    require(poll_ >= 0, "cannot watch connections");
    for (const int file : watched_.listeners) {
        require(setEvents(file, EPOLL_CTL_ADD, EPOLLIN), "cannot watch connections");
    }
    require(setEvents(watched_.wake, EPOLL_CTL_ADD, EPOLLIN) &&
                setEvents(handover_.signal(), EPOLL_CTL_ADD, EPOLLIN),
            "cannot watch connections");
    rlimit files{};
    const std::size_t allowed = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                                    ? static_cast<std::size_t>(files.rlim_cur)
                                    : watched_.patience.connections;
    limit_ =
        std::min(watched_.patience.connections, allowed > 2 * filesKept ? allowed - filesKept : allowed / 2);
}

Watch::~Watch() {
    for (auto& [socket, connection] : held_) {
        handover_.release(std::move(connection));
    }
    close(poll_);
}

void Watch::run() {
    std::array<epoll_event, 256> events{};
    auto nextSweep = Clock::now() + sweepEvery;
    for (;;) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextSweep - Clock::now());
        const int count = epoll_wait(poll_, events.data(), events.size(),
                                     static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
        for (int at = 0; at < count; ++at) {
            const int file = static_cast<int>(events[at].data.u64 & 0xffffffffU);
            // Word of a connection that has gone meanwhile names a generation that its socket no longer has.
            if (const auto generation = static_cast<std::uint32_t>(events[at].data.u64 >> 32);
                generation != 0) {
                if (const auto found = held_.find(file);
                    found != held_.end() && found->second->generation == generation) {
                    advance(found, events[at].events);
                }
            } else if (file == watched_.wake) {
                answerHeldNow();
                tellOfOverload(Clock::now(), true);
                return;
            } else if (file == handover_.signal()) {
                takeBack();
            } else if (std::ranges::find(watched_.listeners, file) != watched_.listeners.end()) {
                take(file);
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

bool Watch::setEvents(int file, int how, std::uint32_t events, std::uint32_t generation) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = std::uint64_t{generation} << 32 | static_cast<std::uint32_t>(file);
    return epoll_ctl(poll_, how, file, &event) == 0;
}

Watch::Held::iterator Watch::keep(std::unique_ptr<Connection> connection) {
    const int socket = connection->socket;
    const std::uint32_t generation = connection->generation;
    const auto added = held_.emplace(socket, std::move(connection)).first;
    if (!setEvents(socket, EPOLL_CTL_ADD, everything, generation)) {
        drop(added);
        return held_.end();
    }
    return added;
}

std::pair<std::unique_ptr<Connection>, Watch::Held::iterator> Watch::out(Held::iterator found) {
    Connection& connection = *found->second;
    beforeSession_.remove(connection);
    inSession_.remove(connection);
    if (const auto waiting = heldBack_.find(connection.client); waiting != heldBack_.end()) {
        auto& sockets = waiting->second;
        if (const auto at = std::ranges::find(sockets, found->first); at != sockets.end()) {
            sockets.erase(at);
        }
        if (sockets.empty()) {
            heldBack_.erase(waiting);
        }
    }
    line_.leave(found->first);
    std::unique_ptr<Connection> owned = std::move(found->second);
    return {std::move(owned), held_.erase(found)};
}

Watch::Held::iterator Watch::drop(Held::iterator found) {
    const std::string client = found->second->client;
    const bool owed = found->second->counted().owed > 0;
    auto [connection, next] = out(found);
    handover_.release(std::move(connection));
    if (owed && heldBack_.contains(client)) {
        owedLess_.push_back(client);
    }
    return next;
}

Watch::Held::iterator Watch::handOn(Held::iterator found, Awaits awaits) {
    epoll_ctl(poll_, EPOLL_CTL_DEL, found->first, nullptr);
    auto [connection, next] = out(found);
    handover_.queue(std::move(connection), awaits);
    return next;
}

// Has a worker take the next step of a handshake, which owns it until it hands it back.
void Watch::askStep(Held::iterator found) {
    epoll_ctl(poll_, EPOLL_CTL_DEL, found->first, nullptr);
    handover_.askStep(out(found).first);
}

// Has a worker answer a complete request busy (503), as there is no turn for it: at once if it has been
// open for as long as a busy answer is held, else once it has, watched here meanwhile and open to being cut
// like any other with a session. Its client cannot try again any sooner.
Watch::Held::iterator Watch::answerBusy(Held::iterator found) {
    Connection& connection = *found->second;
    connection.status = 503;
    if (connection.proxy.empty()) {
        answeredBusy_[connection.network] = Clock::now() + watched_.patience.busyHeld;
    }
    if (Clock::now() >= busyDue(connection)) {
        return handOn(found);
    }
    handover_.enter(connection, Awaits::busy);
    inSession_.remove(connection);
    inSession_.add(connection, Clock::now());
    return std::next(found);
}

// As the server stops, answers each complete request held here that waits for its answer, as far as the
// socket takes it without waiting, and lets it go: a held busy answer, so that its client is told what the
// owner is told of it, and busy (503) for one still in line for a turn or waiting for its client to read, as
// the server would never serve it.
void Watch::answerHeldNow() {
    for (auto each = held_.begin(); each != held_.end();) {
        if (const Awaits awaits = each->second->awaits();
            awaits == Awaits::busy || awaits == Awaits::turn || awaits == Awaits::earlierAnswersRead) {
            answerNow(*each->second, watched_.patience.busyHeld);
            each = drop(each);
        } else {
            ++each;
        }
    }
}

Clock::time_point Watch::busyDue(const Connection& connection) const {
    return connection.opened + std::min(watched_.patience.busyHeld, watched_.patience.request);
}

// Whether a new connection whose greeting has come waits before its handshake, as its network was answered
// busy lately: a client that closes as soon as it is held and connects again costs no handshake, and one
// that waits has its handshake once its network has waited as long as a busy answer is held, or within half
// the time that its first byte may take, so that it still has time to send its request.
bool Watch::waitsAfterBusy(const Connection& connection, Clock::time_point now) const {
    const auto found = answeredBusy_.find(connection.network);
    return connection.proxy.empty() && found != answeredBusy_.end() &&
           now < std::min(found->second, connection.opened + watched_.patience.firstByte / 2);
}

// Goes on with the connections whose handshake a worker has taken a step of, the answers that the workers
// could not write whole, and the requests that they sent back.
void Watch::takeBack() {
    Handover::Back back = handover_.takeBack();
    for (auto& [connection, progress] : back.stepped) {
        if (progress == TlsStream::Progress::failed) {
            handover_.release(std::move(connection));
            continue;
        }
        handover_.enter(*connection, progress == TlsStream::Progress::done ? Awaits::request
                                     : connection->stream->saidItsPart()   ? Awaits::finished
                                                                           : Awaits::handshake);
        if (const auto added = keep(std::move(connection)); added != held_.end()) {
            inSession_.add(*added->second, Clock::now());
            advance(added);
        }
    }
    for (auto& connection : back.unfinished) {
        if (connection->awaits() == Awaits::lingering) {
            linger(*connection);
        }
        if (const auto added = keep(std::move(connection)); added != held_.end()) {
            advance(added);
        }
    }
    // Requests whose client came to owe too much while they waited for a worker: they go on as if they had
    // just come whole. The socket tells at once if it has been closed meanwhile.
    for (auto& connection : back.sentBack) {
        if (const auto added = keep(std::move(connection)); added != held_.end()) {
            inSession_.add(*added->second, Clock::now());
            complete(added);
        }
    }
    for (const std::string& client : back.owedLess) {
        if (heldBack_.contains(client)) {
            owedLess_.push_back(client);
        }
    }
}

// Takes waiting connections from the listener, as far as there is room.
void Watch::take(int listener) {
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
        // Never 0, which names the server's own files.
        generations_ = generations_ == std::numeric_limits<std::uint32_t>::max() ? 1 : generations_ + 1;
        auto connection = std::make_unique<Connection>(socket, clientOf(peer), now, generations_);
        std::string address = addressOf(peer);
        const bool proxied = watched_.proxies.contains(address);
        if (!handover_.open(*connection, !proxied)) {
            continue;
        }
        connection->network = networkOf(peer);
        connection->group = groupOf(peer);
        connection->share = shareOf(peer);
        if (proxied) {
            connection->proxy = std::move(address);
        }
        if (const auto added = keep(std::move(connection)); added != held_.end()) {
            beforeSession_.add(*added->second, now);
        }
    }
}

// Whether another connection may be held, once the one that has sent least for longest has been cut if need
// be. Only a connection that has had time to send its greeting is cut, so that a new player is never cut for
// another.
bool Watch::roomFor(Clock::time_point now) {
    return handover_.open() < limit_ || cutSlowest(now, false);
}

// Cuts the connection that has sent the fewest bytes for its age, of those with a session if `withSession`;
// false when none has been open long enough.
bool Watch::cutSlowest(Clock::time_point now, bool withSession) {
    const auto grace = watched_.patience.firstByte / 5;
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
    const auto found = held_.find(slowest.member->socket);
    if (Connection& connection = *found->second; connection.awaits() == Awaits::busy) {
        // Its client waits for its answer, which is a few bytes that the socket takes at once: it is told
        // that the server is busy, as it would have been, only sooner.
        answerNow(connection, watched_.patience.busyHeld);
    }
    drop(found);
    return true;
}

// Stops taking connections until the next sweep.
void Watch::rest() {
    if (!resting_) {
        resting_ = true;
        for (const int file : watched_.listeners) {
            setEvents(file, EPOLL_CTL_MOD, 0);
        }
    }
}

// Ends what has run out of time: a request in line for a turn is answered busy at its deadline, anything
// else is cut.
void Watch::sweep(Clock::time_point now) {
    const auto& patience = watched_.patience;
    // Those that wait for a session, by when they came.
    std::vector<std::pair<Clock::time_point, int>> deferred;
    for (auto each = held_.begin(); each != held_.end();) {
        const Connection& connection = *each->second;
        const Awaits awaits = connection.awaits();
        if (awaits == Awaits::session) {
            deferred.emplace_back(connection.opened, connection.socket);
        }
        const auto deadline =
            awaits == Awaits::answerRead || awaits == Awaits::lingering ? connection.replyBy
            : awaits == Awaits::busy
                ? busyDue(connection)
                : connection.opened + (connection.begun() ? patience.request : patience.firstByte);
        if (now < deadline) {
            ++each;
        } else if (awaits == Awaits::busy) {
            each = handOn(each);
        } else if (awaits == Awaits::turn) {
            ++overload_.cut;
            each = answerBusy(each);
        } else {
            each = drop(each);
        }
    }
    std::erase_if(answeredBusy_, [now](const auto& each) { return each.second <= now; });
    // A session that has come free goes to the one that has waited longest, not to whichever the map of
    // connections happens to hold first.
    std::ranges::sort(deferred);
    for (const auto& [since, socket] : deferred) {
        if (const auto found = held_.find(socket); found != held_.end()) {
            advance(found);
        }
    }
    if (resting_) {
        resting_ = false;
        for (const int file : watched_.listeners) {
            setEvents(file, EPOLL_CTL_MOD, EPOLLIN);
        }
    }
    tellOfOverload(now);
    giveBack(now);
}

// Gives what the connections took back to the system once most of a crowd of them have gone, or once the
// server has been quiet for a while after whatever it did, as the allocator would keep it all for more to
// come. That takes up to a tenth of a second after a big crowd, so it is done beside this thread.
void Watch::giveBack(Clock::time_point now) {
    if (const std::size_t open = handover_.open();
        generations_ != stillSince_.taken || open != stillSince_.open) {
        stillSince_ = {.when = now, .taken = generations_, .open = open};
        usedSinceGivenBack_ = true;
    }
    mostHeld_ = std::max(mostHeld_, held_.size());
    const bool crowdGone = mostHeld_ >= aCrowd && held_.size() <= mostHeld_ / 4;
    const bool quiet = usedSinceGivenBack_ && now - stillSince_.when >= quietFor;
    if ((!crowdGone && !quiet) ||
        (givingBack_.valid() && givingBack_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) {
        return;
    }
    mostHeld_ = held_.size();
    usedSinceGivenBack_ = false;
#ifdef __GLIBC__
    try {
        givingBack_ = std::async(std::launch::async, [] { malloc_trim(0); });
    } catch (const std::system_error&) {
        // No thread to be had now: it is given back after the next crowd.
    }
#endif
}

// Goes on with a connection that the socket's `events` stir, or that has come back from a worker.
void Watch::advance(Held::iterator found, std::uint32_t events) {
    Connection& connection = *found->second;
    // One whose client has closed before the server has said all its part of the handshake is let go, as it
    // could never send a request, and costs none. Once the server has said it, what the client sent before
    // its close is read first: its Finished may have come with its request, and its close.
    if (serversTurn(connection) && (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0) {
        drop(found);
        return;
    }
    // A complete request that is held is not read further: only its client's leaving matters.
    if (connection.awaits() == Awaits::earlierAnswersRead || connection.awaits() == Awaits::turn ||
        connection.awaits() == Awaits::busy) {
        leftOrNot(found, events);
        return;
    }
    const Outcome outcome = advance(connection);
    if (outcome == Outcome::failed || outcome == Outcome::written) {
        drop(found);
    } else if (outcome == Outcome::stepping) {
        askStep(found);
    } else if (outcome == Outcome::complete && complete(found)) {
        leftOrNot(found, events);
    }
}

// Lets a complete request that is held here go if its client has gone, or has said the end of its session
// where that closes it both ways. A client may shut only its sending side once its request is whole, and
// read the answer still, which the system tells as it tells a close: such a one is sent a few bytes that it
// reads as nothing, which a client that has closed whole answers with a reset.
void Watch::leftOrNot(Held::iterator found, std::uint32_t events) {
    Connection& connection = *found->second;
    if ((events & (EPOLLHUP | EPOLLERR)) != 0 || connection.stream->endedBothWays()) {
        drop(found);
    } else if ((events & EPOLLRDHUP) != 0 && !connection.nudged) {
        connection.nudged = true;
        connection.stream->nudge();
    }
}

// Keeps a connection whose answer has been written, and that was refused by its head, until its client has
// stopped sending or a moment has passed, throwing away what comes, so that its client can read it all.
void Watch::linger(Connection& connection) {
    connection.stream->shut();
    handover_.enter(connection, Awaits::lingering);
    connection.replyBy = Clock::now() + std::min<Clock::duration>(lingerFor, watched_.patience.reply);
}

bool Watch::complete(Held::iterator found) {
    Connection& connection = *found->second;
    // A client that has said the end of its session with its request, where that closes it both ways, throws
    // away its answer: the request is let go, and runs no route.
    if (connection.stream->endedBothWays()) {
        drop(found);
        return false;
    }
    if (handover_.owesTooMuch(connection)) {
        holdBack(connection);
        return true;
    }
    if (connection.status == 0 && watched_.turns.paths.contains(connection.head->path)) {
        return joinLine(found);
    }
    handOn(found);
    return false;
}

// Keeps a complete request here, watched, counted among the sessions, within its deadline and open to being
// cut, until its client has read enough of its earlier answers.
void Watch::holdBack(Connection& connection) {
    handover_.enter(connection, Awaits::earlierAnswersRead);
    connection.replyBy = std::min(connection.replyBy, connection.opened + watched_.patience.request);
    heldBack_[connection.client].push_back(connection.socket);
}

// Keeps a complete request here in line for a turn, watched and within its deadline; or, when the line has no
// place for it, or its turn would come too late, answers it busy; or answers busy the one that gives way for
// it.
bool Watch::joinLine(Held::iterator found) {
    Connection& connection = *found->second;
    if (!inTime(connection)) {
        ++overload_.late;
        answerBusy(found);
        return false;
    }
    const auto givesWay = line_.join(connection.socket, fromOf(connection));
    if (givesWay == connection.socket) {
        ++overload_.full;
        answerBusy(found);
        return false;
    }
    handover_.enter(connection, Awaits::turn);
    inSession_.remove(connection);
    connection.replyBy = std::min(connection.replyBy, connection.opened + watched_.patience.request);
    if (givesWay) {
        ++overload_.full;
        answerBusy(held_.find(*givesWay));
    }
    return true;
}

// Whether the request, joining the line, would have its turn over before its deadline, by those who would
// go before it and how long a turn has lately been held. Any would, before a turn has been measured, and so
// would one that finds no one in line and a turn free, as it could not be served sooner: were it refused, a
// turn once held longer than a request may wait would never be measured anew, and the line would stay shut.
bool Watch::inTime(const Connection& connection) {
    const auto turn = handover_.turnTime();
    if (!turn || (line_.size() == 0 && handover_.turnFree())) {
        return true;
    }
    const double rounds = static_cast<double>(line_.ahead(fromOf(connection))) /
                              static_cast<double>(std::max<std::size_t>(watched_.turns.atOnce, 1)) +
                          1;
    const auto done = Clock::now() + std::chrono::duration_cast<Clock::duration>(*turn * rounds);
    return done <= connection.opened + watched_.patience.request;
}

// Hands on the held requests of each client that has read enough, or been cut, since, or whose answer that
// a route worked out has come to be of a size known, in the order they came.
void Watch::letGo() {
    if (owedLess_.empty()) {
        return;
    }
    std::vector<std::string> clients;
    clients.swap(owedLess_);
    for (const std::string& client : clients) {
        const auto waiting = heldBack_.find(client);
        if (waiting == heldBack_.end()) {
            continue;
        }
        const std::deque<int> sockets = std::move(waiting->second);
        heldBack_.erase(waiting);
        for (const int socket : sockets) {
            const auto found = held_.find(socket);
            if (handover_.owesTooMuch(*found->second)) {
                heldBack_[client].push_back(socket);
            } else {
                complete(found);
            }
        }
    }
}

// Lets requests from the line take the turns that are free, in the line's order. One whose client has gone
// takes none, one whose client has come to owe too much waits here for it to read, and one whose turn would
// end after its deadline, by how long a turn has lately been held, is answered busy, as its answer would
// come when the game has stopped waiting for it. Only while turns are held longer than any request may
// wait does one have its turn all the same, as otherwise none would be measured anew.
void Watch::startTurns() {
    while (line_.size() > 0 && handover_.turnFree()) {
        const auto found = held_.find(*line_.next());
        Connection& connection = *found->second;
        const auto turn = handover_.turnTime();
        if (gone(connection.socket)) {
            drop(found);
        } else if (turn && *turn <= watched_.patience.request &&
                   Clock::now() + *turn > connection.opened + watched_.patience.request) {
            ++overload_.late;
            answerBusy(found);
        } else if (handover_.owesTooMuch(connection)) {
            inSession_.add(connection, Clock::now());
            holdBack(connection);
        } else {
            handOn(found, Awaits::workerInTurn);
        }
    }
}

// Tells the owner why a request from the proxy was refused, as the player sees only that it was: once for
// each cause, and again after a while if it goes on, with how many there were meanwhile.
void Watch::tellOfProxy(Refused cause, const Connection& connection) {
    Told& told = told_[static_cast<std::size_t>(cause)];
    const auto now = Clock::now();
    ++told.since;
    if (told.last && now - *told.last < tellingEvery) {
        return;
    }
    const std::string what = cause == Refused::missing
                                 ? "it named no player, as it sent no X-Forwarded-For header"
                                 : "the last entry of its X-Forwarded-For header is not an address";
    const std::string more =
        told.since > 1 ? " (" + std::to_string(told.since) + " such requests since the last line)" : "";
    watched_.tell("refused a request from the proxy at " + connection.proxy + " with 400: " + what + more +
                  ". Have the proxy put the player's address there, as in nginx's: proxy_set_header "
                  "X-Forwarded-For $remote_addr;");
    told.last = now;
    told.since = 0;
}

// Tells the owner that requests for a turn were answered busy, as the players see only that: at once the
// first time, and then at most once in a while, with how many there were meanwhile.
void Watch::tellOfOverload(Clock::time_point now, bool stopping) {
    Overload& seen = overload_;
    const std::size_t busy = seen.full + seen.late + seen.cut;
    if (busy == 0 || (!stopping && seen.last && now - *seen.last < tellingEvery)) {
        return;
    }
    watched_.tell(
        "the line for a turn is overloaded: answered " + std::to_string(busy) +
        " requests for one busy (503) " + (seen.last ? "since the last such line" : "so far") + ", " +
        std::to_string(seen.full) + " as the line or their network's part of it was full, " +
        std::to_string(seen.late) + " as their turn would have come after their deadline, and " +
        std::to_string(seen.cut) +
        " that reached their deadline in line. They come faster than the turns go, and their players "
        "are told that the server is busy.");
    seen = {.last = now};
}

// Reads what has come, as far as it goes without waiting.
Watch::Outcome Watch::advance(Connection& connection) {
    using Progress = TlsStream::Progress;
    if (connection.awaits() == Awaits::answerRead) {
        const Progress progress = connection.stream->writeNow(connection.unwritten);
        if (progress == Progress::waiting) {
            // What its client owes falls by what it has read, which may let its next requests go on.
            handover_.enter(connection, Awaits::answerRead);
            if (heldBack_.contains(connection.client)) {
                owedLess_.push_back(connection.client);
            }
            return Outcome::waiting;
        }
        if (progress == Progress::done && connection.refusedByHead()) {
            linger(connection);
            return Outcome::waiting;
        }
        return progress == Progress::done ? Outcome::written : Outcome::failed;
    }
    if (connection.awaits() == Awaits::lingering) {
        const Progress progress = connection.stream->drainNow();
        return progress == Progress::waiting ? Outcome::waiting : Outcome::written;
    }
    if (!connection.stream) {
        const auto greeted = greeting(connection);
        if (greeted != Outcome::complete) {
            return greeted;
        }
        if (waitsAfterBusy(connection, Clock::now()) ||
            (handover_.sessions() >= watched_.patience.sessions && !cutSlowest(Clock::now(), true))) {
            handover_.enter(connection, Awaits::session);
            return Outcome::waiting;
        }
        connection.stream =
            std::make_unique<TlsStream>(connection.socket, watched_.context, true, watched_.wake);
        handover_.enter(connection, Awaits::handshake);
        beforeSession_.remove(connection);
        inSession_.add(connection, Clock::now());
        if (connection.stream->session() == nullptr) {
            return Outcome::failed;
        }
    }
    if (connection.awaits() == Awaits::handshake) {
        // Until this side has said all its part of the handshake, each step may cost milliseconds, as the
        // first does, or any once the client has sent its greeting in pieces: a worker takes it, once the
        // client has sent something more.
        return stirred(connection.socket) ? Outcome::stepping : Outcome::waiting;
    }
    if (connection.awaits() == Awaits::finished) {
        // The client's Finished, which costs little to check.
        const Progress progress = connection.stream->handshakeNow();
        if (progress != Progress::done) {
            return progress == Progress::waiting ? Outcome::waiting : Outcome::failed;
        }
        handover_.enter(connection, Awaits::request);
    }
    for (;;) {
        const std::size_t before = connection.text.size();
        const Progress progress = connection.stream->readNow(connection.text);
        if (progress != Progress::done) {
            return progress == Progress::waiting ? Outcome::waiting : Outcome::failed;
        }
        connection.received += connection.text.size() - before;
        if (const Outcome judged = judge(connection); judged != Outcome::waiting) {
            return judged;
        }
    }
}

// Whether the socket has something to be read, or its end.
bool Watch::stirred(int socket) {
    char byte = 0;
    return recv(socket, &byte, 1, MSG_PEEK) >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// Whether the first record of the client's greeting has arrived whole, looked at in place.
Watch::Outcome Watch::greeting(Connection& connection) {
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
Watch::Outcome Watch::judge(Connection& connection) {
    std::string& text = connection.text;
    if (!connection.head) {
        const std::size_t headEnd = text.find("\r\n\r\n");
        if (headEnd == std::string::npos || headEnd > largestHead) {
            connection.status = text.size() > largestHead ? 431 : 0;
            return connection.status != 0 ? Outcome::complete : Outcome::waiting;
        }
        const Head head = headOf(std::string_view(text).substr(0, headEnd + 2));
        connection.status = !head.sound                                                    ? 400
                            : head.method != "POST" || !watched_.paths.contains(head.path) ? 404
                            : head.chunked || !head.length                                 ? 411
                            : *head.length > watched_.patience.largestBody                 ? 413
                            : !connection.proxy.empty() ? forward(connection, head.forwarded)
                                                        : 0;
        if (connection.status != 0) {
            return Outcome::complete;
        }
        // A few bytes, which the socket's buffer takes at once.
        connection.stream->until(Clock::now() + watched_.patience.reply);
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

// Counts the connection toward the player that the proxy names, if that player has room for one more: 0 if
// so, else what the request is refused with.
int Watch::forward(Connection& connection, const std::optional<std::string>& player) {
    sockaddr_storage place{};
    if (!player || !placeOf(*player, 0, place)) {
        tellOfProxy(player ? Refused::unreadable : Refused::missing, connection);
        return 400;
    }
    const int refused = handover_.enter(connection, connection.awaits(), clientOf(place));
    if (refused == 0) {
        connection.network = networkOf(place);
        connection.group = groupOf(place);
        connection.share = shareOf(place);
    }
    return refused;
}

}  // namespace marovelle
