#include "https_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>

#include "addresses.h"
#include "handover.h"
#include "owner_log.h"
#include "trust/chain.h"
#include "watch.h"

namespace marovelle {
namespace {

constexpr int backlog = 1024;
constexpr int workers = 16;

void require(bool done, const std::string& what) {
    if (!done) {
        throw std::runtime_error(what);
    }
}

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the certificate, the authorities after it, and the key, from PEM text. Empty when all were taken,
// or else which was refused, and why in OpenSSL's words, as for a key too weak for this computer's security
// level.
std::string refusalOf(SSL_CTX* context, const Identity& identity) {
    const auto bio = [](const std::string& text) {
        return std::unique_ptr<BIO, void (*)(BIO*)>(
            BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
    };
    const auto why = [](const std::string& what) {
        const unsigned long error = ERR_peek_last_error();
        const char* reason = error != 0 ? ERR_reason_error_string(error) : nullptr;
        ERR_clear_error();
        return what + (reason != nullptr ? ": " + std::string(reason) : std::string());
    };
    const auto chain = bio(identity.chain);
    const auto keyText = bio(identity.key);
    const std::unique_ptr<X509, void (*)(X509*)> first(
        chain ? PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
    if (!first) {
        return why("the certificate cannot be read");
    }
    if (SSL_CTX_use_certificate(context, first.get()) != 1) {
        return why("the certificate \"" + titleOf(first.get()) + "\" is refused");
    }
    while (X509* next = PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr)) {
        if (SSL_CTX_add0_chain_cert(context, next) != 1) {
            const std::string title = titleOf(next);
            X509_free(next);
            return why("the authority \"" + title + "\" that is served after it is refused");
        }
    }
    // The end of the text is no fault.
    ERR_clear_error();
    const std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
        keyText ? PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    if (!key) {
        return why("the key cannot be read");
    }
    if (SSL_CTX_use_PrivateKey(context, key.get()) != 1 || SSL_CTX_check_private_key(context) != 1) {
        return why("the key is refused");
    }
    ERR_clear_error();
    return "";
}

// The same, as the server's start tells it.
std::string toldRefusalOf(SSL_CTX* context, const Identity& identity) {
    const std::string refused = refusalOf(context, identity);
    return refused.empty() ? "" : "cannot use the certificate with its key: " + refused;
}

}  // namespace

std::string refusalOf(const Identity& identity) {
    const std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context(SSL_CTX_new(TLS_server_method()),
                                                               SSL_CTX_free);
    return context ? toldRefusalOf(context.get(), identity) : "cannot make a TLS context";
}

HttpsServer::HttpsServer(const std::filesystem::path& certificate, const std::filesystem::path& key,
                         std::map<std::string, Handler> routes, Patience patience, Turns turns)
    : HttpsServer(Identity{contentOf(certificate), contentOf(key)}, std::move(routes), patience,
                  std::move(turns)) {}

HttpsServer::HttpsServer(const Identity& identity, std::map<std::string, Handler> routes, Patience patience,
                         Turns turns)
    : context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free),
      routes_(std::move(routes)),
      patience_(patience),
      turns_(std::move(turns)) {
    SSL_CTX* context = context_.get();
    require(context != nullptr && SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1,
            "cannot make a TLS context");
    const std::string refused = toldRefusalOf(context, identity);
    require(refused.empty(), refused);
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    handover_ = std::make_unique<Handover>(patience_, turns_.atOnce);
    require(pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0, "cannot make a pipe");
}

HttpsServer::~HttpsServer() {
    stop();
    handover_->awaitEnd();
    for (const int file : listeners_) {
        close(file);
    }
    for (const int file : wake_) {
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

void HttpsServer::tellWith(std::function<void(const std::string&)> tell) {
    tell_ = std::move(tell);
}

void HttpsServer::serve() {
    require(!listeners_.empty(), "serving before listening");
    if (!handover_->begin()) {
        return;
    }
    Watched watched{.listeners = listeners_,
                    .wake = wake_[0],
                    .context = context_.get(),
                    .patience = patience_,
                    .turns = turns_,
                    .paths = {},
                    .proxies = proxies_,
                    .tell = tell_ ? tell_ : [](const std::string& line) { tellOwner(line); }};
    for (const auto& [path, handler] : routes_) {
        watched.paths.insert(path);
    }
    std::optional<Watch> watch;
    std::vector<std::jthread> answering;
    // The workers hold connections that the watch owns, so they end first.
    const auto finish = [&] {
        stop();
        answering.clear();
        handover_->finish();
        watch.reset();
        handover_->end();
    };
    try {
        watch.emplace(std::move(watched), *handover_);
        for (int worker = 0; worker < workers; ++worker) {
            answering.emplace_back([this] { work(); });
        }
        watch->run();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void HttpsServer::stop() {
    if (handover_->stop()) {
        const char byte = 0;
        [[maybe_unused]] const auto written = write(wake_[1], &byte, 1);
    }
}

HttpsServer::Holding HttpsServer::holding() const {
    return handover_->holding();
}

void HttpsServer::work() {
    using Progress = TlsStream::Progress;
    while (auto job = handover_->next()) {
        if (job->step) {
            // A step of the handshake before this side has said all its part: the answer to the greeting,
            // which is where a handshake spends most of its time, or a step toward it.
            // One whose client has closed meanwhile is not worth it.
            const Progress progress =
                shut(job->step->socket) ? Progress::failed : job->step->stream->handshakeNow();
            handover_->stepped(std::move(job->step), progress);
            continue;
        }
        Connection& connection = *job->request;
        Progress written = Progress::failed;
        // A request whose client has gone takes no turn, and one whose client has said the end of its session
        // where that closes it both ways, throwing away its answer, runs no route.
        if (!connection.stream->endedBothWays() &&
            (connection.awaits() != Awaits::answerInTurn || !gone(connection.socket))) {
            try {
                written = answer(connection);
            } catch (const std::exception&) {
                // Out of memory, most likely: this client goes without an answer, and the others go on.
            }
        }
        handover_->answered(std::move(job->request), written);
    }
}

// Works out the answer and writes what the socket takes at once; `waiting` when the rest is to be written as
// the client reads, which no worker waits for. A request that has waited keeps the deadline that it had.
TlsStream::Progress HttpsServer::answer(Connection& connection) {
    Reply reply{connection.status};
    if (connection.status == 0) {
        const Head& head = *connection.head;
        reply = routes_.at(head.path)({head.path, head.contentType, connection.text, connection.client});
    }
    connection.text = {};
    connection.reply = replyText(reply.status, reply.body, patience_.busyHeld);
    connection.unwritten = connection.reply;
    connection.replyBy = std::min(connection.replyBy, Clock::now() + patience_.reply);
    return connection.stream->writeNow(connection.unwritten);
}

}  // namespace marovelle
