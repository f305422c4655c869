#include "https_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>

#include "addresses.h"
#include "connection.h"
#include "watch.h"

namespace marovelle {
namespace {

constexpr int backlog = 1024;
constexpr int workers = 16;
// How many workers one client's requests may have at once, so that the others' are answered beside them.
constexpr std::size_t workersForAClient = 2;
// How often the owner is told again of requests refused for one cause.
constexpr auto tellingEvery = std::chrono::minutes(1);

void require(bool done, const std::string& what) {
    if (!done) {
        throw std::runtime_error(what);
    }
}

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes the certificate, the authorities after it, and the key, from PEM text.
bool useIdentity(SSL_CTX* context, const Identity& identity) {
    const auto bio = [](const std::string& text) {
        return std::unique_ptr<BIO, void (*)(BIO*)>(
            BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
    };
    const auto chain = bio(identity.chain);
    const auto keyText = bio(identity.key);
    X509* first = chain ? PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr) : nullptr;
    bool used = first != nullptr && SSL_CTX_use_certificate(context, first) == 1;
    X509_free(first);
    while (X509* next = used ? PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr) : nullptr) {
        used = SSL_CTX_add0_chain_cert(context, next) == 1;
        if (!used) {
            X509_free(next);
        }
    }
    EVP_PKEY* key = keyText ? PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr) : nullptr;
    used = used && key != nullptr && SSL_CTX_use_PrivateKey(context, key) == 1;
    EVP_PKEY_free(key);
    ERR_clear_error();
    return used;
}

}  // namespace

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
    require(context != nullptr && SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1 &&
                useIdentity(context, identity) && SSL_CTX_check_private_key(context) == 1,
            "cannot use the certificate with its key");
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

void HttpsServer::tellWith(std::function<void(const std::string&)> tell) {
    tell_ = std::move(tell);
}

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
        std::vector<std::unique_ptr<Connection>> unanswered;
        {
            const std::scoped_lock lock(mutex_);
            for (auto* each : {&complete_, &unfinished_, &sentBack_}) {
                std::ranges::move(*each, std::back_inserter(unanswered));
                each->clear();
            }
            greeted_.clear();
            handedBack_.clear();
        }
        for (auto& connection : unanswered) {
            release(std::move(connection));
        }
        waiting.reset();
        const std::scoped_lock lock(mutex_);
        unreadFor_.clear();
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

void HttpsServer::release(std::unique_ptr<Connection> connection) {
    const std::string client = connection->client;
    const std::size_t unread = connection->unread();
    const bool turn = connection->turn;
    connection.reset();
    {
        const std::scoped_lock lock(mutex_);
        if (--openFor_[client] == 0) {
            openFor_.erase(client);
        }
        --open_;
        changed_.notify_all();
        inTurn_ -= turn ? 1 : 0;
        if (const auto owed = unreadFor_.find(client); unread > 0 && owed != unreadFor_.end()) {
            owed->second -= std::min(owed->second, unread);
            if (owed->second == 0) {
                unreadFor_.erase(owed);
            }
            // Its requests that waited for these to be read may go on.
            work_.notify_all();
        }
    }
    if (turn) {
        handBack();
    }
}

// Counts the connection toward the player that the proxy names, if that player has room for one more: 0 if
// so, else what the request is refused with.
int HttpsServer::forward(Connection& connection, const std::optional<std::string>& player) {
    sockaddr_storage place{};
    if (!player || !placeOf(*player, 0, place)) {
        tellOfProxy(player ? Refused::unreadable : Refused::missing, connection);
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
    connection.group = groupOf(place);
    return 0;
}

// Tells the owner why a request from the proxy was refused, as the player sees only that it was: once for
// each cause, and again after a while if it goes on, with how many there were meanwhile.
void HttpsServer::tellOfProxy(Refused cause, const Connection& connection) {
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
    const std::string line =
        "refused a request from the proxy at " + connection.client + " with 400: " + what + more +
        ". Have the proxy put the player's address there, as in nginx's: proxy_set_header X-Forwarded-For "
        "$remote_addr;";
    if (tell_) {
        tell_(line);
    } else {
        std::cerr << "marovelle-server: " + line + "\n";
    }
    told.last = now;
    told.since = 0;
}

// Hands a complete request to the workers.
void HttpsServer::queue(std::unique_ptr<Connection> connection) {
    {
        const std::scoped_lock lock(mutex_);
        complete_.push_back(std::move(connection));
    }
    work_.notify_one();
}

// Sends a request that a worker has taken back to be watched, as its client has come to owe too much; a turn
// that it held goes to the next. With mutex_.
void HttpsServer::sendBack(std::unique_ptr<Connection> connection) {
    if (connection->turn) {
        connection->turn = false;
        --inTurn_;
    }
    sentBack_.push_back(std::move(connection));
    handBack();
}

void HttpsServer::work() {
    // Whether a worker may take the request: its client has fewer than its share of the workers, or it is to
    // go back to be watched. Only a few clients have their share, each with a bounded number of requests, so
    // a search passes over few.
    const auto takeable = [this](const std::unique_ptr<Connection>& connection) {
        const auto answering = answeringFor_.find(connection->client);
        return answering == answeringFor_.end() || answering->second < workersForAClient ||
               owesTooMuch(connection->client);
    };
    for (;;) {
        std::unique_ptr<Connection> connection;
        Connection* greeted = nullptr;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] {
                return stopping_ || !greeted_.empty() || std::ranges::any_of(complete_, takeable);
            });
            if (stopping_) {
                return;
            }
            if (const auto next = std::ranges::find_if(complete_, takeable); next != complete_.end()) {
                connection = std::move(*next);
                complete_.erase(next);
                if (owesTooMuch(connection->client)) {
                    sendBack(std::move(connection));
                    continue;
                }
                ++answeringFor_[connection->client];
            } else {
                greeted = greeted_.front();
                greeted_.pop_front();
            }
        }
        if (greeted != nullptr) {
            greet(*greeted);
            continue;
        }
        bool finished = true;
        // A request whose client has gone takes no turn.
        if (!connection->turn || !gone(connection->socket)) {
            try {
                finished = answer(*connection);
            } catch (const std::exception&) {
                // Out of memory, most likely: this client goes without an answer, and the others go on.
            }
        }
        bool turnFreed = false;
        {
            const std::scoped_lock lock(mutex_);
            if (--answeringFor_[connection->client] == 0) {
                answeringFor_.erase(connection->client);
            }
            if (connection->turn) {
                connection->turn = false;
                --inTurn_;
                turnFreed = true;
            }
            if (!finished) {
                unreadFor_[connection->client] += connection->reply.size();
                unfinished_.push_back(std::move(connection));
            }
        }
        if (turnFreed || !finished) {
            handBack();
        }
        if (finished) {
            release(std::move(connection));
        }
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
// client reads, which no worker waits for. A request that has waited keeps the deadline that it had.
bool HttpsServer::answer(Connection& connection) {
    Reply reply{connection.refusal};
    if (connection.refusal == 0) {
        const Head& head = *connection.head;
        reply = routes_.at(head.path)({head.path, head.contentType, connection.text, connection.client});
    }
    connection.text = {};
    connection.reply = replyText(reply.status, reply.body);
    connection.unwritten = connection.reply;
    connection.replyBy = Clock::now() + patience_.reply;
    if (connection.waited) {
        connection.replyBy = std::min(connection.replyBy, connection.opened + patience_.request);
    }
    connection.replying = true;
    return connection.stream->writeNow(connection.unwritten) != TlsStream::Progress::waiting;
}

}  // namespace marovelle
