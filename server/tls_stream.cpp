/*
 * Runs a TLS session over a non-blocking socket with OpenSSL, and adds the client's helpers that
 * connect, post a form and read the reply. A session step goes through `once`, which turns
 * OpenSSL's answer into done, waiting or failed. The calls whose names end in `Now` hand that back
 * to a caller with its own event loop, while `handshake`, `read` and `write` go through `drive`,
 * which repeats the step after `await` has seen the socket ready. `until` has to be called before
 * these, as the deadline starts at the clock's zero and a wait would fail at once. Reading and
 * writing need a handshake that has succeeded, as they use the session without looking whether
 * there is one.
 */
#include "tls_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>

namespace marovelle {
namespace {

// As much as one TLS record can carry, and small enough for the int that OpenSSL takes as a size.
constexpr std::size_t chunk = 16 << 10;
constexpr std::size_t recordHead = 5;  // a TLS record's type, version and length

// Anything but IPv4 counts as IPv6, so the place must have been filled by `placeOf` first.
socklen_t sizeOf(const sockaddr_storage& place) {
    return place.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
}

// In "HTTP/1.1 200 OK" the status is the characters 9 to 11, hence at least 12 in all, which is
// checked before they are read. The body is whatever follows the blank line, so the reply must
// have been read to its end.
std::optional<Exchange> exchangeIn(const std::string& reply) {
    const std::size_t headEnd = reply.find("\r\n\r\n");
    int status = 0;
    if (!reply.starts_with("HTTP/1.") || reply.size() < 12 || headEnd == std::string::npos ||
        std::from_chars(reply.data() + 9, reply.data() + 12, status).ec != std::errc()) {
        return std::nullopt;
    }
    return Exchange{status, reply.substr(headEnd + 4)};
}

}  // namespace

bool placeOf(const std::string& address, int port, sockaddr_storage& place) {
    // Cleared first, as the fields not set below, such as an IPv6 scope, must be zero when it goes
    // to bind or connect.
    place = {};
    auto& four = reinterpret_cast<sockaddr_in&>(place);
    auto& six = reinterpret_cast<sockaddr_in6&>(place);
    if (inet_pton(AF_INET, address.c_str(), &four.sin_addr) == 1) {
        four.sin_family = AF_INET;
        four.sin_port = htons(port);
        return true;
    }
    if (inet_pton(AF_INET6, address.c_str(), &six.sin6_addr) == 1) {
        six.sin6_family = AF_INET6;
        six.sin6_port = htons(port);
        return true;
    }
    return false;
}

// If the session cannot be made, `session_` stays null and the handshake then fails, but the
// socket is still owned here and closed at the end. SSL_set_fd does not hand the socket to the
// session, so the destructor closes it itself.
TlsStream::TlsStream(int socket, ssl_ctx_st* context, bool asServer, int wake)
    : socket_(socket), wake_(wake), session_(SSL_new(context), SSL_free) {
    if (session_ && SSL_set_fd(session_.get(), socket_) == 1) {
        asServer ? SSL_set_accept_state(session_.get()) : SSL_set_connect_state(session_.get());
    } else {
        session_.reset();
    }
}

TlsStream::~TlsStream() {
    if (session_ && handshaken_ && !shut_) {
        SSL_shutdown(session_.get());  // once, without waiting for the other side's answer
    }
    session_.reset();
    close(socket_);
}

bool TlsStream::handshake() {
    handshaken_ = session_ && drive([&] { return SSL_do_handshake(session_.get()); });
    return handshaken_;
}

bool TlsStream::saidItsPart() const {
    // The length of the Finished message that this side has sent, 0 until then; with room for 0
    // bytes nothing is copied to the null pointer.
    return session_ && SSL_get_finished(session_.get(), nullptr, 0) > 0;
}

TlsStream::Progress TlsStream::handshakeNow() {
    short wanted = 0;
    const Progress progress =
        session_ ? once([&] { return SSL_do_handshake(session_.get()); }, wanted) : Progress::failed;
    handshaken_ = progress == Progress::done;
    return progress;
}

bool TlsStream::read(std::string& into) {
    std::array<char, chunk> bytes{};
    int count = 0;
    if (!drive([&] { return count = SSL_read(session_.get(), bytes.data(), bytes.size()); })) {
        return false;
    }
    into.append(bytes.data(), count);
    return true;
}

// Adds at most one chunk a call. A caller that is told of the socket by edges, as `Watch` is, must
// call again until it gets `waiting`, or bytes already there would bring no further event.
TlsStream::Progress TlsStream::readNow(std::string& into) {
    std::array<char, chunk> bytes{};
    int count = 0;
    short wanted = 0;
    const Progress progress =
        once([&] { return count = SSL_read(session_.get(), bytes.data(), bytes.size()); }, wanted);
    if (progress == Progress::done) {
        into.append(bytes.data(), count);
    }
    return progress;
}

// A text of 40000 bytes goes as 16384, 16384 and 7232. On `waiting` the front stays at the piece
// not yet taken, so the next call offers OpenSSL the same bytes and size again, as it requires of
// a repeated write.
TlsStream::Progress TlsStream::writeNow(std::string_view& text) {
    while (!text.empty()) {
        const int size = static_cast<int>(std::min(text.size(), chunk));
        int count = 0;
        short wanted = 0;
        const Progress progress =
            once([&] { return count = SSL_write(session_.get(), text.data(), size); }, wanted);
        if (progress != Progress::done) {
            return progress;
        }
        text.remove_prefix(count);
    }
    return Progress::done;
}

void TlsStream::shut() {
    if (session_ && handshaken_ && !shut_) {
        SSL_shutdown(session_.get());
    }
    // Set even where no end could be said, so that neither the destructor nor `nudge` writes to
    // the session after the sending side is shut.
    shut_ = true;
    ::shutdown(socket_, SHUT_WR);
}

TlsStream::Progress TlsStream::drainNow() {
    std::array<char, chunk> bytes{};
    for (;;) {
        // Read from the socket past the session, as the bytes are thrown away and need no
        // decrypting; the session cannot be read after this. Bytes that came and an interrupted
        // call both lead to another round.
        const auto count = recv(socket_, bytes.data(), bytes.size(), 0);
        if (count == 0) {
            return Progress::done;
        }
        if (count < 0 && errno != EINTR) {
            return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::waiting : Progress::failed;
        }
    }
}

bool TlsStream::nudge() {
    // The error queue belongs to the thread, not to the session, so it is emptied before and
    // after: what fails here must not be taken for the failure of a later step. The ticket is only
    // queued by SSL_new_session_ticket, and SSL_do_handshake sends it.
    ERR_clear_error();
    const bool sent = session_ && !shut_ && SSL_version(session_.get()) >= TLS1_3_VERSION &&
                      SSL_new_session_ticket(session_.get()) == 1 && SSL_do_handshake(session_.get()) == 1;
    ERR_clear_error();
    return sent;
}

bool TlsStream::endedBothWays() {
    if (!session_ || !handshaken_ || SSL_version(session_.get()) >= TLS1_3_VERSION) {
        return false;
    }
    // An earlier read may have met the end already, and then nothing more need come on the socket.
    if ((SSL_get_shutdown(session_.get()) & SSL_RECEIVED_SHUTDOWN) != 0) {
        return true;
    }
    // Only a record that has come whole is looked at: the end of the stream met in place of a record, or in
    // the middle of one, would leave the session unable to answer a client that has shut only its sending
    // side and reads on.
    std::array<unsigned char, recordHead> head{};
    // Bytes 3 and 4 of the head are the record's length, high byte first: 1 and 44 make 300, so
    // 305 bytes must be there to be read. MSG_PEEK leaves them all for the session.
    int available = 0;
    if (recv(socket_, head.data(), head.size(), MSG_PEEK) != std::ssize(head) ||
        ioctl(socket_, FIONREAD, &available) != 0 ||
        static_cast<std::size_t>(available) < recordHead + (std::size_t{head[3]} << 8 | head[4])) {
        return false;
    }
    // A look at the record, which leaves any data in it where the next read finds it.
    ERR_clear_error();
    char byte = 0;
    const int peeked = SSL_peek(session_.get(), &byte, 1);
    // Data gives 1, and a record that holds neither data nor the end asks for more; both count as
    // not ended.
    const bool ended = peeked <= 0 && SSL_get_error(session_.get(), peeked) == SSL_ERROR_ZERO_RETURN;
    ERR_clear_error();
    return ended;
}

// When this is false, part of the text may have been sent already.
bool TlsStream::write(std::string_view text) {
    while (!text.empty()) {
        const int size = static_cast<int>(std::min(text.size(), chunk));
        int count = 0;
        if (!drive([&] { return count = SSL_write(session_.get(), text.data(), size); })) {
            return false;
        }
        text.remove_prefix(count);
    }
    return true;
}

// Runs a step of the session once; when it has to wait, `wanted` says for what.
template <class Step>
TlsStream::Progress TlsStream::once(Step step, short& wanted) {
    // SSL_get_error also looks at the thread's error queue, where an error left by another session
    // would make a mere wait look like a failure.
    ERR_clear_error();
    const int done = step();
    if (done > 0) {
        return Progress::done;
    }
    const int why = SSL_get_error(session_.get(), done);
    // The direction comes from the error, not from the kind of step, as a read may have to write
    // first and a write to read.
    wanted = why == SSL_ERROR_WANT_READ ? POLLIN : why == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
    return wanted == 0 ? Progress::failed : Progress::waiting;
}

// Runs a step of the session again until it is done, waiting for the socket as the step asks.
template <class Step>
bool TlsStream::drive(Step step) {
    for (;;) {
        short wanted = 0;
        const Progress progress = once(step, wanted);
        if (progress != Progress::waiting) {
            return progress == Progress::done;
        }
        if (!await(wanted)) {
            return false;
        }
    }
}

bool TlsStream::await(short events) {
    for (;;) {
        // Rounded up, so that 0.4 ms left is a wait of 1 ms and not taken for none. Worked out
        // anew each round, so that interrupted waits do not add up past the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        std::array<pollfd, 2> waits{{{socket_, events, 0}, {wake_, POLLIN, 0}}};
        const int ready = poll(waits.data(), wake_ >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready > 0) {
            // Word on `wake_` wins even if the socket is ready too. An error on the socket counts
            // as ready, as the next step of the session then meets it.
            return waits[1].revents == 0;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// `certificate` is the name of a PEM file, not its text. Null when the context cannot be made or
// the file cannot be loaded.
std::shared_ptr<ssl_ctx_st> clientContext(const std::string& certificate) {
    const std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    if (context && !certificate.empty()) {
        SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
        if (SSL_CTX_load_verify_locations(context.get(), certificate.c_str(), nullptr) != 1) {
            return nullptr;
        }
    }
    return context;
}

std::string greetingOf(SSL* session) {
    BIO* toServer = BIO_new(BIO_s_mem());
    // The session owns both memory buffers from here on, so neither is freed in this function.
    SSL_set_bio(session, BIO_new(BIO_s_mem()), toServer);
    SSL_set_connect_state(session);
    // Expected to stop short: it writes the greeting, then finds nothing to read from the server.
    // What counts is the bytes left in `toServer`, which are copied out as they belong to that
    // buffer.
    SSL_do_handshake(session);
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(toServer, &bytes);
    return size > 0 ? std::string(bytes, size) : "";
}

int connectTo(const std::string& address, int port, const std::string& from,
              std::chrono::milliseconds patience) {
    sockaddr_storage place{};
    sockaddr_storage source{};
    // Port 0 for the source lets the system choose one.
    if (!placeOf(address, port, place) || (!from.empty() && !placeOf(from, 0, source))) {
        return -1;
    }
    const int socket = ::socket(place.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return -1;
    }
    const bool bound =
        from.empty() || bind(socket, reinterpret_cast<const sockaddr*>(&source), sizeOf(source)) == 0;
    pollfd wait{socket, POLLOUT, 0};
    int failure = 0;
    socklen_t size = sizeof failure;
    // A connection under way makes the socket writable when it ends, whether it succeeded or not,
    // so SO_ERROR has to tell which. A `from` of the other address family fails at the bind, and
    // the socket is closed below.
    if (bound && (connect(socket, reinterpret_cast<const sockaddr*>(&place), sizeOf(place)) == 0 ||
                  (errno == EINPROGRESS && poll(&wait, 1, static_cast<int>(patience.count())) == 1 &&
                   getsockopt(socket, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0))) {
        return socket;
    }
    close(socket);
    return -1;
}

std::optional<Exchange> post(ssl_ctx_st* context, const std::string& address, int port,
                             const std::string& path, const std::string& body, const std::string& from,
                             std::chrono::milliseconds patience) {
    // Taken before connecting, so that the time spent there comes off what the handshake and the
    // exchange have left.
    const auto deadline = TlsStream::Clock::now() + patience;
    const int socket = connectTo(address, port, from, patience);
    if (socket < 0) {
        return std::nullopt;
    }
    // Owns the socket from here, so each return below closes it.
    TlsStream stream(socket, context, false);
    stream.until(deadline);
    // Only room for inet_pton to write to, wide enough for either family; the result is not used.
    in6_addr bytes{};
    const bool isAddress =
        inet_pton(AF_INET, address.c_str(), &bytes) == 1 || inet_pton(AF_INET6, address.c_str(), &bytes) == 1;
    // The name must be set before the handshake, which is when the certificate is checked against
    // it. An address is matched with the certificate's address entries, not its host names.
    if (stream.session() == nullptr ||
        (isAddress ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(stream.session()), address.c_str())
                   : SSL_set1_host(stream.session(), address.c_str())) != 1) {
        return std::nullopt;
    }
    const std::string request = "POST " + path + " HTTP/1.1\r\nHost: " + address +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    std::string reply;
    if (!stream.handshake() || !stream.write(request)) {
        return std::nullopt;
    }
    // `read` is false alike for the end, a failure and the deadline, so the clock is looked at
    // afterwards.
    while (stream.read(reply)) {
    }
    // The server closes at the end of every reply, so one that runs out of time is cut short.
    return TlsStream::Clock::now() < deadline ? exchangeIn(reply) : std::nullopt;
}

}  // namespace marovelle
