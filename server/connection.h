#pragma once
// What the server's watching thread and its workers share of a connection. Only the server's own files
// include this.

#include <poll.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http_head.h"
#include "https_server.h"
#include "tls_stream.h"

namespace marovelle {

using Clock = TlsStream::Clock;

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

    // What it counts toward its client's answers left unread: its answer, while that is being written.
    std::size_t unread() const { return replying ? reply.size() : 0; }

    int socket;
    std::string client;
    std::string network;   // the client's, for turns
    std::string group;     // the one that holds that network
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
    // Complete, and held on the watching thread until its client has read more of what it was answered
    // before, or until it has a turn.
    bool heldBack = false;
    bool inLine = false;
    bool turn = false;    // holds one of the turns, from when it is let go from the line until it is answered
    bool waited = false;  // held for either, which counts in its deadline
    std::string reply;
    std::string_view unwritten;  // the end of the reply
    Clock::time_point replyBy;
};

// Whether the client has closed its side of the socket, or the socket has failed, looked at without waiting.
inline bool gone(int socket) {
    pollfd watch{socket, POLLRDHUP, 0};
    return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace marovelle
