#include "https_server.h"

#include "slowest.h"
#include "tls_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <future>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace marovelle {
namespace {

using Clock = TlsStream::Clock;

constexpr int backlog = 1024;
constexpr std::size_t largestHead = 16 << 10;
constexpr int workers = 16;
// How many workers one client's requests may have at once, so that the others' are answered beside them.
constexpr std::size_t workersForAClient = 2;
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

std::string lowered(std::string text) {
    for (char& letter : text) {
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    return text;
}

std::string trimmed(std::string_view text) {
    const auto start = text.find_first_not_of(" \t");
    const auto end = text.find_last_not_of(" \t");
    return start == std::string_view::npos ? "" : std::string(text.substr(start, end - start + 1));
}

// The address with only its first bits kept, `fourBits` of IPv4 and `sixBits` of IPv6, as text, with the
// length of the prefix unless it keeps all. An IPv4 address that comes mapped into IPv6 is written as IPv4.
std::string prefixOf(const sockaddr_storage& peer, int fourBits, int sixBits) {
    std::array<unsigned char, 16> bytes{};
    int family = AF_INET;
    std::size_t size = 4;
    if (peer.ss_family == AF_INET) {
        std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, size);
    } else {
        const in6_addr& address = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        const bool mapped = IN6_IS_ADDR_V4MAPPED(&address);
        family = mapped ? AF_INET : AF_INET6;
        size = mapped ? 4 : 16;
        std::memcpy(bytes.data(), &address.s6_addr[mapped ? 12 : 0], size);
    }
    const int bits = family == AF_INET ? fourBits : sixBits;
    for (std::size_t at = 0; at < size; ++at) {
        bytes[at] &= static_cast<unsigned char>(0xFF00 >> std::clamp(bits - 8 * static_cast<int>(at), 0, 8));
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (inet_ntop(family, bytes.data(), text.data(), text.size()) == nullptr) {
        return "";
    }
    return bits < static_cast<int>(8 * size) ? text.data() + ("/" + std::to_string(bits)) : text.data();
}

std::string addressOf(const sockaddr_storage& peer) {
    return prefixOf(peer, 32, 128);
}

// Whom a connection counts toward: its address, or for IPv6 its /64, which one holder has.
std::string clientOf(const sockaddr_storage& peer) {
    return prefixOf(peer, 32, 64);
}

// The network whose requests take turns together.
std::string networkOf(const sockaddr_storage& peer) {
    return prefixOf(peer, 24, 56);
}

const char* reason(int status) {
    static const std::map<int, const char*> reasons{
        {100, "Continue"},
        {200, "OK"},
        {400, "Bad Request"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {411, "Length Required"},
        {413, "Content Too Large"},
        {415, "Unsupported Media Type"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {503, "Service Unavailable"},
    };
    const auto found = reasons.find(status);
    return found != reasons.end() ? found->second : "Status";
}

std::string replyText(const Reply& reply) {
    return "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
}

// What the head of a request says, as far as this server needs it.
struct Head {
    bool sound = false;
    std::string method;
    std::string path;
    std::string contentType;
    std::optional<std::size_t> length;
    bool chunked = false;
    bool expectsContinue = false;
    // The last address in the last X-Forwarded-For, where a proxy puts its client's.
    std::optional<std::string> forwarded;
};

Head headOf(std::string_view text) {
    Head head;
    std::size_t lineEnd = text.find("\r\n");
    const std::string_view first = text.substr(0, lineEnd);
    const std::size_t space = first.find(' ');
    const std::size_t secondSpace = first.rfind(' ');
    if (space == std::string_view::npos || secondSpace == space ||
        !first.substr(secondSpace + 1).starts_with("HTTP/1.")) {
        return head;
    }
    head.method = first.substr(0, space);
    const std::string_view target = first.substr(space + 1, secondSpace - space - 1);
    head.path = target.substr(0, target.find('?'));
    while (lineEnd != std::string_view::npos && lineEnd + 2 < text.size()) {
        const std::size_t start = lineEnd + 2;
        lineEnd = text.find("\r\n", start);
        const std::string_view line = text.substr(start, lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return head;
        }
        const std::string name = lowered(std::string(line.substr(0, colon)));
        const std::string value = trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            std::size_t length = 0;
            const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (failure != std::errc() || end != value.data() + value.size() || value.empty() ||
                (head.length && *head.length != length)) {
                return head;
            }
            head.length = length;
        } else if (name == "content-type") {
            head.contentType = value;
        } else if (name == "transfer-encoding") {
            head.chunked = true;
        } else if (name == "expect") {
            head.expectsContinue = lowered(value) == "100-continue";
        } else if (name == "x-forwarded-for") {
            head.forwarded = trimmed(std::string_view(value).substr(value.rfind(',') + 1));
        }
    }
    head.sound = true;
    return head;
}

void require(bool done, const std::string& what) {
    if (!done) {
        throw std::runtime_error(what);
    }
}

}  // namespace

HttpsServer::HttpsServer(const std::filesystem::path& certificate, const std::filesystem::path& key,
                         std::map<std::string, Handler> routes, Patience patience, Turns turns)
    : context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free),
      routes_(std::move(routes)),
      patience_(patience),
      turns_(std::move(turns)) {
    SSL_CTX* context = context_.get();
    require(context != nullptr && SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1 &&
                SSL_CTX_use_certificate_chain_file(context, certificate.c_str()) == 1 &&
                SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) == 1 &&
                SSL_CTX_check_private_key(context) == 1,
            "cannot use " + certificate.string() + " with " + key.string());
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    handBack_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    require(pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0 && handBack_ >= 0, "cannot make a pipe");
}

HttpsServer::~HttpsServer() {
    stop();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_ == 0 && !serving_; });
    for (const int file : listeners_) {
        close(file);
    }
    for (const int file : {wake_[0], wake_[1], handBack_}) {
        if (file >= 0) {
            close(file);
        }
    }
}

Listener::Listener(const std::string& address, int port) {
    sockaddr_storage place{};
    if (!placeOf(address, port, place)) {
        throw ListenFailure(address + " is no address", EINVAL);
    }
    const auto& four = reinterpret_cast<const sockaddr_in&>(place);
    const auto& six = reinterpret_cast<const sockaddr_in6&>(place);
    const int listener = socket(place.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    const int off = 0;
    socklen_t size = sizeof place;
    const bool listening =
        listener >= 0 && setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        (place.ss_family == AF_INET ||
         setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off) == 0) &&
        bind(listener, reinterpret_cast<sockaddr*>(&place), size) == 0 && ::listen(listener, backlog) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&place), &size) == 0;
    const int error = errno;
    if (!listening) {
        if (listener >= 0) {
            close(listener);
        }
        const std::string why = error == EADDRINUSE      ? "the port is in use"
                                : error == EADDRNOTAVAIL ? address + " is not an address of this computer"
                                                         : std::strerror(error);
        throw ListenFailure("cannot listen on " + address + " port " + std::to_string(port) + ": " + why,
                            error);
    }
    socket_ = listener;
    port_ = ntohs(place.ss_family == AF_INET ? four.sin_port : six.sin6_port);
}

Listener::Listener(Listener&& other) noexcept : socket_(other.socket_), port_(other.port_) {
    other.socket_ = -1;
}

Listener::~Listener() {
    if (socket_ >= 0) {
        close(socket_);
    }
}

int HttpsServer::listen(const std::string& address, int port) {
    return listen(Listener(address, port));
}

int HttpsServer::listen(Listener listener) {
    listeners_.push_back(listener.socket_);
    listener.socket_ = -1;
    return listener.port_;
}

void HttpsServer::trustProxy(const std::string& address) {
    sockaddr_storage place{};
    if (!placeOf(address, 0, place)) {
        throw std::invalid_argument(address + " is no address");
    }
    proxies_.insert(addressOf(place));
}

// One client's connection, from when it is taken until its reply has been written.
struct HttpsServer::Connection {
    Connection(int socket, std::string client, Clock::time_point opened)
        : socket(socket), client(std::move(client)), opened(opened) {}
    ~Connection() {
        if (!stream) {
            close(socket);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int socket;
    std::string client;
    std::string network;   // the client's, for turns
    bool proxied = false;  // from a proxy, so that the client is the one that the request names
    Clock::time_point opened;
    // Made only once the client's greeting has arrived whole, as a session costs tens of kilobytes; until
    // then what has come stays in the system's buffer, unread.
    std::unique_ptr<TlsStream> stream;
    bool busy = false;      // with a worker, which takes the costly steps of the handshake
    bool deferred = false;  // greeted whole, and waiting for a session to be free
    bool handshaken = false;
    bool refused = false;      // its handshake has failed on a worker
    bool replying = false;     // answered, and what the socket did not take at once is being written
    std::size_t received = 0;  // bytes so far, the greeting's included, which only ever grows
    bool begun = false;        // whether a byte of the request has come
    std::string text;          // the request's head until it is whole, then its body
    std::optional<Head> head;
    int refusal = 0;
    // Complete, and held here until its client has read more of what it was answered before.
    bool heldBack = false;
    std::string reply;
    std::string_view unwritten;  // the end of the reply
    Clock::time_point replyBy;
};

// The one thread's watch over every connection whose request has not yet arrived whole.
class HttpsServer::Waiting {
public:
    explicit Waiting(HttpsServer& server) : server_(server), poll_(epoll_create1(EPOLL_CLOEXEC)) {
        require(poll_ >= 0, "cannot watch connections");
        for (const int file : server_.listeners_) {
            require(watch(file, EPOLL_CTL_ADD, EPOLLIN), "cannot watch connections");
        }
        require(watch(server_.wake_[0], EPOLL_CTL_ADD, EPOLLIN) &&
                    watch(server_.handBack_, EPOLL_CTL_ADD, EPOLLIN),
                "cannot watch connections");
        rlimit files{};
        const std::size_t allowed = getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                                        ? static_cast<std::size_t>(files.rlim_cur)
                                        : server_.patience_.connections;
        limit_ = std::min(server_.patience_.connections,
                          allowed > 2 * filesKept ? allowed - filesKept : allowed / 2);
    }

    ~Waiting() {
        for (auto& [socket, connection] : held_) {
            const std::string client = connection->client;
            const std::size_t unread = unreadOf(*connection);
            connection.reset();
            server_.ended(client, unread);
        }
        close(poll_);
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    // Until the server is stopped.
    void run() {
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
        }
    }

private:
    using Held = std::unordered_map<int, std::unique_ptr<Connection>>;

    // What a connection counts toward its client's answers left unread: its answer, while it is written here.
    static std::size_t unreadOf(const Connection& connection) {
        return connection.replying ? connection.reply.size() : 0;
    }

    // Goes on with the connections whose greeting a worker has answered.
    void takeBack() {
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
            const int socket = connection->socket;
            const auto added = held_.emplace(socket, std::move(connection)).first;
            if (watch(socket, EPOLL_CTL_ADD, EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET)) {
                advance(added);
            } else {
                drop(added);
            }
        }
        // Requests whose client came to owe too much while they waited for a worker. Unless it has read
        // enough since, they are held here as if they had just come whole; the socket tells at once if it
        // has been closed meanwhile.
        for (auto& connection : sentBack) {
            const int socket = connection->socket;
            if (!owesTooMuch(connection->client)) {
                queue(std::move(connection));
                continue;
            }
            const auto added = held_.emplace(socket, std::move(connection)).first;
            ++sessions_;
            inSession_.add(*added->second, Clock::now());
            holdBack(*added->second);
            if (!watch(socket, EPOLL_CTL_ADD, EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET)) {
                drop(added);
            }
        }
    }

    bool owesTooMuch(const std::string& client) {
        const std::scoped_lock lock(server_.mutex_);
        return server_.owesTooMuch(client);
    }

    // Hands a complete request to the workers, or to wait for its turn.
    void queue(std::unique_ptr<Connection> connection) {
        server_.queue(std::move(connection));
        server_.work_.notify_one();
    }

    // Keeps a complete request here, watched, counted among the sessions, within its deadline and open to
    // being cut, until its client has read enough of its earlier answers.
    void holdBack(Connection& connection) {
        connection.heldBack = true;
        heldBack_[connection.client].push_back(connection.socket);
    }

    // Hands on the held requests of each client that has read enough, or been cut, since.
    void letGo() {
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
                handOn(found);
            }
        }
    }

    bool watch(int file, int how, std::uint32_t events) {
        epoll_event event{};
        event.events = events;
        event.data.fd = file;
        return epoll_ctl(poll_, how, file, &event) == 0;
    }

    // Takes waiting connections from the listener, as far as there is room.
    void take(int listener) {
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
            const auto added =
                held_.emplace(socket, std::make_unique<Connection>(socket, std::move(client), now)).first;
            added->second->network = networkOf(peer);
            added->second->proxied = proxied;
            beforeSession_.add(*added->second, now);
            if (!watch(socket, EPOLL_CTL_ADD, EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET)) {
                drop(added);
            }
        }
    }

    // Whether another connection may be held, once the one that has sent least for longest has been cut
    // if need be. Only a connection that has had time to send its greeting is cut, so that a new player
    // is never cut for another.
    bool roomFor(Clock::time_point now) {
        {
            const std::scoped_lock lock(server_.mutex_);
            if (server_.open_ < limit_) {
                return true;
            }
        }
        return cutSlowest(now, false);
    }

    // Cuts the connection that has sent the fewest bytes for its age, of those with a session if
    // `withSession`; false when none has been open long enough.
    bool cutSlowest(Clock::time_point now, bool withSession) {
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
    void rest() {
        if (!resting_) {
            resting_ = true;
            for (const int file : server_.listeners_) {
                watch(file, EPOLL_CTL_MOD, 0);
            }
        }
    }

    void sweep(Clock::time_point now) {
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
    void giveBack() {
        mostHeld_ = std::max(mostHeld_, held_.size());
        if (mostHeld_ < aCrowd || held_.size() > mostHeld_ / 4 ||
            (givingBack_.valid() &&
             givingBack_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) {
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

    // Lets a connection go. What it frees for its client's held requests is seen to by letGo(), as those may
    // be the next that a caller walking through held_ comes to.
    Held::iterator drop(Held::iterator connection) {
        sessions_ -= connection->second->stream && !connection->second->replying ? 1 : 0;
        beforeSession_.remove(*connection->second);
        inSession_.remove(*connection->second);
        const std::string client = connection->second->client;
        const std::size_t unread = unreadOf(*connection->second);
        if (connection->second->heldBack) {
            auto& sockets = heldBack_.at(client);
            sockets.erase(std::ranges::find(sockets, connection->first));
            if (sockets.empty()) {
                heldBack_.erase(client);
            }
        }
        const auto next = held_.erase(connection);
        server_.ended(client, unread);
        if (unread > 0 && heldBack_.contains(client)) {
            owedLess_.push_back(client);
        }
        return next;
    }

    enum class Outcome { waiting, complete, written, failed };

    // Goes on with a connection that the socket's `events` stir, or that has come back from a worker.
    void advance(Held::iterator found, std::uint32_t events = 0) {
        Connection& connection = *found->second;
        const bool closed = (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
        if (connection.busy) {
            return;
        }
        // A held request is not read further: only its client's leaving matters.
        if (connection.heldBack) {
            if (closed) {
                drop(found);
            }
            return;
        }
        const Outcome outcome = advance(connection);
        if (outcome == Outcome::failed || outcome == Outcome::written) {
            drop(found);
        } else if (outcome == Outcome::complete && owesTooMuch(connection.client)) {
            holdBack(connection);
            if (closed) {
                drop(found);
            }
        } else if (outcome == Outcome::complete) {
            handOn(found);
        }
    }

    // Gives a complete request to the workers, which own it from then on.
    void handOn(Held::iterator found) {
        epoll_ctl(poll_, EPOLL_CTL_DEL, found->first, nullptr);
        --sessions_;
        inSession_.remove(*found->second);
        queue(std::move(found->second));
        held_.erase(found);
    }

    // Reads what has come, as far as it goes without waiting.
    Outcome advance(Connection& connection) {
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
            connection.stream = std::make_unique<TlsStream>(connection.socket, server_.context_.get(), true,
                                                            server_.wake_[0]);
            ++sessions_;
            beforeSession_.remove(connection);
            inSession_.add(connection, Clock::now());
            if (connection.stream->session() == nullptr) {
                return Outcome::failed;
            }
        }
        if (connection.refused) {
            return Outcome::failed;
        }
        // Until this side has said all its part of the handshake, each step may cost milliseconds, as the
        // first does, or any once the client has sent its greeting in pieces: a worker takes it, once the
        // client has sent something more.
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
    static bool stirred(int socket) {
        char byte = 0;
        return recv(socket, &byte, 1, MSG_PEEK) >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }

    // Whether the first record of the client's greeting has arrived whole, looked at in place.
    static Outcome greeting(Connection& connection) {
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
    Outcome judge(Connection& connection) const {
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

    HttpsServer& server_;
    int poll_;
    std::size_t limit_ = 0;
    bool resting_ = false;
    std::size_t sessions_ = 0;  // of the connections held here
    // Those that may be cut to make room, which are all but the ones whose answer is being written.
    Slowest<Connection> beforeSession_;
    Slowest<Connection> inSession_;
    Held held_;
    // Each client's complete requests that wait until it has read more, in the order they came.
    std::unordered_map<std::string, std::deque<int>> heldBack_;
    std::vector<std::string> owedLess_;  // clients whose held requests may now go on
    std::size_t mostHeld_ = 0;           // connections held at once since memory was last given back
    std::future<void> givingBack_;
};

void HttpsServer::serve() {
    require(!listeners_.empty(), "serving before listening");
    {
        const std::scoped_lock lock(mutex_);
        if (stopping_ || serving_) {
            return;
        }
        serving_ = true;
    }
    std::optional<Waiting> waiting;
    std::vector<std::jthread> answering;
    // The workers hold connections that the watch owns, so they end first.
    const auto finish = [&] {
        stop();
        answering.clear();
        std::vector<std::string> unanswered;
        {
            const std::scoped_lock lock(mutex_);
            for (const auto& connection : complete_) {
                unanswered.push_back(connection->client);
            }
            for (const auto& connection : unfinished_) {
                unanswered.push_back(connection->client);
            }
            for (const auto& [network, line] : waitingForTurn_) {
                for (const auto& connection : line) {
                    unanswered.push_back(connection->client);
                }
            }
            for (const auto& connection : sentBack_) {
                unanswered.push_back(connection->client);
            }
            complete_.clear();
            waitingForTurn_.clear();
            turnOrder_.clear();
            waitingForTurns_ = 0;
            unfinished_.clear();
            sentBack_.clear();
            unreadFor_.clear();
            greeted_.clear();
            handedBack_.clear();
        }
        for (const std::string& client : unanswered) {
            ended(client);
        }
        waiting.reset();
        const std::scoped_lock lock(mutex_);
        serving_ = false;
        changed_.notify_all();
    };
    try {
        waiting.emplace(*this);
        for (int worker = 0; worker < workers; ++worker) {
            answering.emplace_back([this] { work(); });
        }
        waiting->run();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void HttpsServer::stop() {
    const std::scoped_lock lock(mutex_);
    if (!stopping_) {
        stopping_ = true;
        const char byte = 0;
        [[maybe_unused]] const auto written = write(wake_[1], &byte, 1);
    }
    changed_.notify_all();
    work_.notify_all();
}

void HttpsServer::ended(const std::string& client, std::size_t unread) {
    const std::scoped_lock lock(mutex_);
    if (--openFor_[client] == 0) {
        openFor_.erase(client);
    }
    --open_;
    changed_.notify_all();
    if (const auto owed = unreadFor_.find(client); unread > 0 && owed != unreadFor_.end()) {
        owed->second -= std::min(owed->second, unread);
        if (owed->second == 0) {
            unreadFor_.erase(owed);
        }
        // Its requests that waited for these to be read may go on.
        work_.notify_all();
    }
}

// Counts the connection toward the player that the proxy names, if that player has room for one more: 0 if
// so, else what the request is refused with.
int HttpsServer::forward(Connection& connection, const std::optional<std::string>& player) {
    sockaddr_storage place{};
    if (!player || !placeOf(*player, 0, place)) {
        return 400;
    }
    const std::string client = clientOf(place);
    const std::scoped_lock lock(mutex_);
    std::size_t& held = openFor_[client];
    if (held >= patience_.perClient) {
        if (held == 0) {
            openFor_.erase(client);
        }
        return 429;
    }
    ++held;
    if (--openFor_[connection.client] == 0) {
        openFor_.erase(connection.client);
    }
    connection.client = client;
    connection.network = networkOf(place);
    return 0;
}

// Hands a complete request to the workers, or to wait for its turn if its path takes turns.
void HttpsServer::queue(std::unique_ptr<Connection> connection) {
    const std::scoped_lock lock(mutex_);
    if (connection->refusal == 0 && turns_.paths.contains(connection->head->path)) {
        const std::string network = connection->network;
        auto& line = waitingForTurn_[network];
        if (waitingForTurns_ < turns_.waiting && line.size() < turns_.waitingFromANetwork) {
            if (line.empty()) {
                turnOrder_.push_back(network);
            }
            line.push_back(std::move(connection));
            ++waitingForTurns_;
            return;
        }
        if (line.empty()) {
            waitingForTurn_.erase(network);
        }
        connection->refusal = 503;
    }
    complete_.push_back(std::move(connection));
}

void HttpsServer::work() {
    // Whether the client has fewer than its share of the workers.
    const auto hasAWorker = [this](const std::string& client) {
        const auto answering = answeringFor_.find(client);
        return answering == answeringFor_.end() || answering->second < workersForAClient;
    };
    // The first complete request whose client has fewer than its share of the workers. Only a few clients
    // have their share, each with a bounded number of requests, so this passes over few. Those passed over
    // whose client has come to owe too much go back to be watched while they wait.
    const auto answerable = [&] {
        bool sentBack = false;
        auto each = complete_.begin();
        while (each != complete_.end()) {
            const std::string& client = (*each)->client;
            if (owesTooMuch(client)) {
                sentBack_.push_back(std::move(*each));
                each = complete_.erase(each);
                sentBack = true;
                continue;
            }
            if (hasAWorker(client)) {
                break;
            }
            ++each;
        }
        if (sentBack) {
            handBack();
        }
        return each;
    };
    // Where the next request to take a turn waits, if a turn is free: in the first network, in the order of
    // their turns, that has one whose client has a worker to spare. One whose client has come to owe too much
    // is taken all the same, and goes back to be watched instead of being answered.
    auto turn = turnOrder_.end();
    std::deque<std::unique_ptr<Connection>>::iterator inLine;
    const auto inTurn = [&] {
        for (auto each = turnOrder_.begin(); inTurn_ < turns_.atOnce && each != turnOrder_.end(); ++each) {
            auto& line = waitingForTurn_.at(*each);
            inLine = std::ranges::find_if(line, [&](const auto& connection) {
                return owesTooMuch(connection->client) || hasAWorker(connection->client);
            });
            if (inLine != line.end()) {
                turn = each;
                return true;
            }
        }
        turn = turnOrder_.end();
        return false;
    };
    for (;;) {
        std::unique_ptr<Connection> connection;
        bool turnTaken = false;
        {
            std::unique_lock lock(mutex_);
            auto next = complete_.end();
            // The search may send some back, which moves the end of the queue: it is looked at after.
            work_.wait(lock, [&] {
                if (stopping_) {
                    return true;
                }
                next = answerable();
                return next != complete_.end() || inTurn() || !greeted_.empty();
            });
            if (stopping_) {
                return;
            }
            if (next != complete_.end()) {
                connection = std::move(*next);
                complete_.erase(next);
            } else if (turn != turnOrder_.end()) {
                // The network goes to the back of the order, if it has more waiting.
                const std::string network = *turn;
                auto& line = waitingForTurn_.at(network);
                connection = std::move(*inLine);
                line.erase(inLine);
                turnOrder_.erase(turn);
                if (line.empty()) {
                    waitingForTurn_.erase(network);
                } else {
                    turnOrder_.push_back(network);
                }
                --waitingForTurns_;
                if (owesTooMuch(connection->client)) {
                    sentBack_.push_back(std::move(connection));
                    handBack();
                    continue;
                }
                ++inTurn_;
                turnTaken = true;
            } else {
                Connection* greeted = greeted_.front();
                greeted_.pop_front();
                lock.unlock();
                greet(*greeted);
                continue;
            }
            ++answeringFor_[connection->client];
        }
        bool finished = true;
        try {
            finished = answer(*connection);
        } catch (const std::exception&) {
            // Out of memory, most likely: this client goes without an answer, and the others go on.
        }
        const std::string client = connection->client;
        {
            const std::scoped_lock lock(mutex_);
            if (--answeringFor_[client] == 0) {
                answeringFor_.erase(client);
            }
            if (turnTaken && --inTurn_ < turns_.atOnce && waitingForTurns_ > 0) {
                work_.notify_one();
            }
            if (!finished) {
                unreadFor_[client] += connection->reply.size();
                unfinished_.push_back(std::move(connection));
            }
        }
        if (!finished) {
            handBack();
            continue;
        }
        connection.reset();
        ended(client);
    }
}

// Takes a step of the handshake before this side has said all its part: the answer to the greeting, which is
// where a handshake spends most of its time, or a step toward it. Then hands the connection back to be
// watched, where a step that failed ends it.
void HttpsServer::greet(Connection& connection) {
    const TlsStream::Progress progress = connection.stream->handshakeNow();
    connection.handshaken = progress == TlsStream::Progress::done;
    connection.refused = progress == TlsStream::Progress::failed;
    {
        const std::scoped_lock lock(mutex_);
        handedBack_.push_back(&connection);
    }
    handBack();
}

bool HttpsServer::owesTooMuch(const std::string& client) const {
    const auto unread = unreadFor_.find(client);
    return unread != unreadFor_.end() && unread->second >= patience_.unreadPerClient;
}

// Tells the watching thread that something has come back to it.
void HttpsServer::handBack() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(handBack_, &one, sizeof one);
}

// Works out the answer and writes what the socket takes at once; false when the rest is to be written as the
// client reads, which no worker waits for.
bool HttpsServer::answer(Connection& connection) {
    Reply reply{connection.refusal};
    if (connection.refusal == 0) {
        const Head& head = *connection.head;
        reply = routes_.at(head.path)({head.path, head.contentType, connection.text, connection.client});
    }
    connection.text = {};
    connection.reply = replyText(reply);
    connection.unwritten = connection.reply;
    connection.replyBy = Clock::now() + patience_.reply;
    connection.replying = true;
    return connection.stream->writeNow(connection.unwritten) != TlsStream::Progress::waiting;
}

}  // namespace marovelle
