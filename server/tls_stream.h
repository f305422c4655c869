#pragma once
// One TLS connection over a non-blocking socket, where every step waits no longer than a deadline. The
// server speaks through it, and so do the tests and the benchmark, as clients.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;
struct sockaddr_storage;

namespace marovelle {

class TlsStream {
public:
    using Clock = std::chrono::steady_clock;

    // Takes the socket, and closes it at the end. `wake`, if given, is a file whose becoming readable cuts
    // every wait short.
    TlsStream(int socket, ssl_ctx_st* context, bool asServer, int wake = -1);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    void until(Clock::time_point deadline) { deadline_ = deadline; }
    ssl_st* session() const { return session_.get(); }
    // Whether this side has sent all its part of the handshake, its end included. What is left then is to
    // check the other side's end, which costs little, as the costly steps all come before.
    bool saidItsPart() const;

    // Each is false once the other side has gone, failed or run out of time.
    bool handshake();
    bool read(std::string& into);  // adds what arrives
    bool write(std::string_view text);

    // The same steps without waiting, for a caller that watches many sockets: `waiting` when the socket
    // has nothing more to give or take for now.
    enum class Progress { done, waiting, failed };
    Progress handshakeNow();
    Progress readNow(std::string& into);
    // Writes as much of `text` as the socket takes, and takes that off its front. Until it is done, each
    // call must pass the rest of the same text, unmoved, as the session may hold on to where it lies.
    Progress writeNow(std::string_view& text);

    // For a server that has said all it had to: says the end of the session and shuts the socket's sending
    // side, and from then on reads and throws away what still comes, `done` once the other side has closed.
    // So a client that was still sending reads all that it was sent, rather than a reset that closing with
    // its bytes unread would send it.
    void shut();
    Progress drainNow();
    // Whether the other side has said the end of the session where that closes it both ways, as before TLS
    // 1.3, whose other side then throws away whatever it is sent: looked at without waiting, and taking none
    // of the other side's data. In TLS 1.3 that end only shuts the other side's sending, and is not looked
    // for.
    bool endedBothWays();
    // Sends the other side a few bytes that it reads as nothing, a new session ticket, where the session
    // allows one: a socket whose other end has closed whole answers them with a reset, while one that has
    // only shut its sending side takes them. Whether they were sent.
    bool nudge();

private:
    template <class Step>
    Progress once(Step step, short& wanted);
    template <class Step>
    bool drive(Step step);
    bool await(short events);

    int socket_;
    int wake_;
    std::unique_ptr<ssl_st, void (*)(ssl_st*)> session_;
    bool handshaken_ = false;
    bool shut_ = false;
    Clock::time_point deadline_;
};

// The socket address for a text address and port; false when the text is no address.
bool placeOf(const std::string& address, int port, sockaddr_storage& place);

// The client's side, for the tests and the benchmark.
struct Exchange {
    int status = 0;
    std::string body;
};

// A client context that trusts only `certificate`, or anything when it is empty.
std::shared_ptr<ssl_ctx_st> clientContext(const std::string& certificate = "");

// The greeting that a client's session sends first, made without a socket, which it can then be given with
// SSL_set_fd to go on; empty if it cannot be made.
std::string greetingOf(ssl_st* session);

// A connected non-blocking socket, from the address `from` if given; -1 if it cannot connect in time.
int connectTo(const std::string& address, int port, const std::string& from = "",
              std::chrono::milliseconds patience = std::chrono::seconds(5));

// Posts a form to `path` and reads the whole reply; nothing when the exchange fails or runs out of time.
std::optional<Exchange> post(ssl_ctx_st* context, const std::string& address, int port,
                             const std::string& path, const std::string& body, const std::string& from = "",
                             std::chrono::milliseconds patience = std::chrono::seconds(10));

}  // namespace marovelle
