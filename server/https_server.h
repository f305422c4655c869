#pragma once
// The HTTPS side of the server. It takes connections, reads one request from each within a deadline, and
// hands each complete request to the handler of its path. One thread watches every connection until its
// request has arrived, and a few workers do the costly part of each handshake and answer the complete
// requests, so a slow client costs a little memory and no thread; what a client has not yet sent whole
// stays in the system's buffers. An answer that the client does not read at once is written by the watching
// thread as it reads, and one client has only a few workers at a time; the next requests of a client that has
// much unread wait, watched like the others, until it reads. How many connections are held at once is
// bounded, overall and for each client; when every place is taken, the connection that has sent least for
// its time makes room.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "stage/device.h"
#include "tls_stream.h"

struct ssl_ctx_st;

namespace marovelle {

struct Request {
    std::string path;
    std::string contentType;
    std::string body;
    // The client's address, or for IPv6 its /64 network, which one holder has. Behind a proxy that the server
    // was told of, the player's that the proxy names.
    std::string client;
};

struct Reply {
    int status = 200;
    std::string body = {};
};

using Handler = std::function<Reply(const Request&)>;

// Of the game's patience, what is kept for the way there and back: the connection made before the server
// takes it, and the answer's way to the game.
constexpr std::chrono::seconds answerMargin{3};

struct Patience {
    using Duration = std::chrono::milliseconds;
    // From the connection to the request's first byte, the handshake included. A connection that has had a
    // fifth of this may be cut to make room for a new one.
    Duration firstByte{5000};
    // From the connection to the request's last byte, and to its answer, whether served or busy: the game's
    // patience less the margin, so that no answer comes after the game has stopped waiting for it.
    Duration request{replyPatience - answerMargin};
    Duration reply{20000};  // for writing the reply
    // From the connection to a busy answer (503), which is held until then, within `request`: a client that
    // tries again as soon as it is answered comes back only so often, and what it costs in handshakes stays
    // far below the turns that it asks for.
    Duration busyHeld{5000};
    std::size_t connections = 16384;  // fewer where the system allows this process fewer open files
    std::size_t sessions = 4096;      // connections past their greeting, as each costs some 20 KB
    std::size_t perClient = 64;
    // Bytes of answers that a client may leave unread at once; beyond them its next requests wait their turn.
    // An answer that a route works out counts toward them from when a worker takes it, as one of a size not
    // yet known, so that meanwhile the client's next requests wait too.
    std::size_t unreadPerClient = 1 << 20;
    std::size_t largestBody = 128 << 10;
};

// Some requests need one of a few turns at something scarce, as hashing a password is, which takes much
// memory. They wait for a turn holding no worker, watched like any waiting request, and the networks that
// they come from take turns, so that many from one network take only that network's share. The networks
// nest: an IPv4 /16 (an IPv6 /32) takes one share, divided among its /24s (its /48s), and an IPv6 /48's part
// among its /56s. Only so many wait, in all and for each group (an IPv4 /24, an IPv6 /48); when every place
// is taken, a newcomer takes the place of one from the network with most waiting, at the widest level where
// its own has fewer, only if that one would still have more than the newcomer's, and the one put out is
// answered busy; else the newcomer is. A request that could not have its turn over before its deadline is
// answered busy as it comes, and one still in line at its deadline, or whose turn would end after it when it
// comes, is answered busy then; a busy answer is held as `Patience::busyHeld` says.
struct Turns {
    std::set<std::string> paths = {};
    std::size_t atOnce = 4;
    std::size_t waiting = 256;
    std::size_t waitingFromANetwork = 32;  // a bound for each group, as above, whatever its networks
};

// Why a socket could not listen, in words for the owner, with the system's error number.
struct ListenFailure : std::runtime_error {
    ListenFailure(const std::string& what, int error) : std::runtime_error(what), error(error) {}
    int error;
};

// A socket that listens on an address, until a server takes it. It can be made before the server, so that a
// start that cannot listen changes nothing else.
class Listener {
public:
    // Listens on the address and port, 0 for any free port. Throws ListenFailure if it cannot.
    Listener(const std::string& address, int port);
    Listener(Listener&& other) noexcept;
    Listener& operator=(Listener&&) = delete;
    ~Listener();

    int port() const { return port_; }

private:
    friend class HttpsServer;
    int socket_ = -1;
    int port_ = 0;
};

// What the server proves itself with: its certificate followed by the authorities above it, and its key, as
// PEM text.
struct Identity {
    std::string chain;
    std::string key;
};

// Why the server's TLS context refuses `identity`, with OpenSSL's reason, as for a key too weak for this
// computer's security level; empty when it takes it.
std::string refusalOf(const Identity& identity);

class Connection;
class Handover;

class HttpsServer {
public:
    // Throws when the certificate and key cannot be used.
    HttpsServer(const std::filesystem::path& certificate, const std::filesystem::path& key,
                std::map<std::string, Handler> routes, Patience patience = {}, Turns turns = {});
    // The same with the certificates, in the order served, and the key as PEM text, as they were read.
    HttpsServer(const Identity& identity, std::map<std::string, Handler> routes, Patience patience = {},
                Turns turns = {});
    // Stops, and waits until every connection has ended.
    ~HttpsServer();

    // Listens on the address and port, 0 for any free port, and gives the port. Throws ListenFailure if it
    // cannot. It may be called again for more addresses, before serve(), and may take a listener made before.
    int listen(const std::string& address, int port);
    int listen(Listener listener);
    // Takes a request from this address to be the player's whose address it puts last in X-Forwarded-For,
    // as a reverse proxy does, and refuses one without it. The proxy is held to no one client's share of the
    // connections or the workers. Called before serve(); throws std::invalid_argument for what is no address.
    void trustProxy(const std::string& address);
    // Answers requests, a POST to one of the routes' paths, on every address listened on, until stop() is
    // called.
    void serve();
    // Cuts every connection short, and ends serve(). Safe to call from any thread.
    void stop();
    // Where the server tells its owner why it refused what a proxy passed on, and of a line for a turn that
    // is overloaded, a line at a time; unless given, standard error, through its queue (owner_log.h), which
    // the watch never waits for. Called before serve().
    void tellWith(std::function<void(const std::string&)> tell);

    // What the server holds at a moment, which comes back to nothing once every connection has gone.
    struct Holding {
        std::size_t connections = 0;
        std::size_t sessions = 0;
        std::size_t answering = 0;  // requests that workers are answering
        std::size_t turns = 0;
        std::size_t owed = 0;     // bytes of answers that their clients have yet to read
        std::size_t clients = 0;  // that any of these are counted toward
    };
    // Safe to call from any thread.
    Holding holding() const;

private:
    void work();
    TlsStream::Progress answer(Connection& connection);

    std::unique_ptr<ssl_ctx_st, void (*)(ssl_ctx_st*)> context_;
    const std::map<std::string, Handler> routes_;
    const Patience patience_;
    const Turns turns_;
    std::set<std::string> proxies_;
    std::vector<int> listeners_;
    int wake_[2] = {-1, -1};  // readable once stopped, which ends every wait
    std::function<void(const std::string&)> tell_;
    // Where the watching thread and the workers hand connections to each other, which keeps what they hold.
    std::unique_ptr<Handover> handover_;
};

}  // namespace marovelle
