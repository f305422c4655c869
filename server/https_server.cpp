#include "https_server.h"

#include "tls_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <thread>

namespace marovelle {
namespace {

using Clock = TlsStream::Clock;

constexpr int backlog = 128;
constexpr std::size_t largestHead = 16 << 10;
constexpr auto pauseWhenOutOfRoom = std::chrono::milliseconds(100);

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

std::string clientOf(const sockaddr_storage& peer) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (peer.ss_family == AF_INET) {
        const auto& address = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
        return inet_ntop(AF_INET, &address, text.data(), text.size()) != nullptr ? text.data() : "";
    }
    in6_addr address = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&address)) {
        return inet_ntop(AF_INET, &address.s6_addr[12], text.data(), text.size()) != nullptr ? text.data()
                                                                                             : "";
    }
    std::fill(std::begin(address.s6_addr) + 8, std::end(address.s6_addr), 0);
    return inet_ntop(AF_INET6, &address, text.data(), text.size()) != nullptr
               ? text.data() + std::string("/64")
               : "";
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
                         std::map<std::string, Handler> routes, Patience patience)
    : context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free),
      routes_(std::move(routes)),
      patience_(patience) {
    SSL_CTX* context = context_.get();
    require(context != nullptr && SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1 &&
                SSL_CTX_use_certificate_chain_file(context, certificate.c_str()) == 1 &&
                SSL_CTX_use_PrivateKey_file(context, key.c_str(), SSL_FILETYPE_PEM) == 1 &&
                SSL_CTX_check_private_key(context) == 1,
            "cannot use " + certificate.string() + " with " + key.string());
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    require(pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0, "cannot make a pipe");
}

HttpsServer::~HttpsServer() {
    stop();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_ == 0; });
    for (const int file : listeners_) {
        close(file);
    }
    for (const int file : wake_) {
        if (file >= 0) {
            close(file);
        }
    }
}

int HttpsServer::listen(const std::string& address, int port) {
    sockaddr_storage place{};
    require(placeOf(address, port, place), address + " is no address");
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
    if (!listening && listener >= 0) {
        close(listener);
    }
    require(listening, "cannot listen on " + address + " port " + std::to_string(port));
    listeners_.push_back(listener);
    return ntohs(place.ss_family == AF_INET ? four.sin_port : six.sin6_port);
}

void HttpsServer::serve() {
    require(!listeners_.empty(), "serving before listening");
    std::vector<pollfd> waits;
    for (const int listener : listeners_) {
        waits.push_back({listener, POLLIN, 0});
    }
    waits.push_back({wake_[0], POLLIN, 0});
    std::size_t next = 0;  // the listener to try first, in turn, so that none is starved
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || open_ < patience_.connections; });
            if (stopping_) {
                return;
            }
        }
        if (poll(waits.data(), waits.size(), -1) <= 0 || waits.back().revents != 0) {
            continue;
        }
        int listener = -1;
        for (std::size_t tried = 0; tried < listeners_.size() && listener < 0; ++tried) {
            const std::size_t at = (next + tried) % listeners_.size();
            if (waits[at].revents != 0) {
                listener = listeners_[at];
                next = at + 1;
            }
        }
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        const int socket =
            accept4(listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (socket < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                std::this_thread::sleep_for(pauseWhenOutOfRoom);
            }
            continue;
        }
        const std::string client = clientOf(peer);
        {
            const std::scoped_lock lock(mutex_);
            if (stopping_ || openFor_[client] >= patience_.perClient) {
                close(socket);
                continue;
            }
            ++openFor_[client];
            ++open_;
        }
        try {
            std::thread([this, socket, client] {
                try {
                    answer(socket, client);
                } catch (const std::exception&) {
                    // Out of memory, most likely: this client goes without an answer, and the others go on.
                }
                ended(client);
            }).detach();
        } catch (const std::system_error&) {
            close(socket);
            ended(client);
            std::this_thread::sleep_for(pauseWhenOutOfRoom);
        }
    }
}

void HttpsServer::stop() {
    const std::scoped_lock lock(mutex_);
    if (!stopping_) {
        stopping_ = true;
        const char byte = 0;
        [[maybe_unused]] const auto written = write(wake_[1], &byte, 1);
    }
    changed_.notify_all();
}

void HttpsServer::ended(const std::string& client) {
    const std::scoped_lock lock(mutex_);
    if (--openFor_[client] == 0) {
        openFor_.erase(client);
    }
    --open_;
    changed_.notify_all();
}

void HttpsServer::answer(int socket, const std::string& client) {
    const auto start = Clock::now();
    TlsStream connection(socket, context_.get(), true, wake_[0]);
    connection.until(start + patience_.firstByte);
    std::string text;
    if (!connection.handshake() || !connection.read(text)) {
        return;
    }
    connection.until(start + patience_.request);
    std::size_t headEnd = 0;
    while ((headEnd = text.find("\r\n\r\n")) == std::string::npos && text.size() <= largestHead) {
        if (!connection.read(text)) {
            return;
        }
    }
    if (headEnd == std::string::npos || headEnd > largestHead) {
        connection.until(Clock::now() + patience_.reply);
        connection.write(replyText({431}));
        return;
    }
    const Head head = headOf(std::string_view(text).substr(0, headEnd + 2));
    const auto route = routes_.find(head.path);
    const int refusal = !head.sound                                       ? 400
                        : head.method != "POST" || route == routes_.end() ? 404
                        : head.chunked || !head.length                    ? 411
                        : *head.length > patience_.largestBody            ? 413
                                                                          : 0;
    if (refusal == 0) {
        if (head.expectsContinue && !connection.write("HTTP/1.1 100 Continue\r\n\r\n")) {
            return;
        }
        text.erase(0, headEnd + 4);
        while (text.size() < *head.length) {
            if (!connection.read(text)) {
                return;
            }
        }
        text.resize(*head.length);
    }
    const Reply reply =
        refusal != 0 ? Reply{refusal} : route->second({head.path, head.contentType, text, client});
    connection.until(Clock::now() + patience_.reply);
    connection.write(replyText(reply));
}

}  // namespace marovelle
