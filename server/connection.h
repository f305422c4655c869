#pragma once
// What the server's watching thread and its workers share of a connection. Only the server's own files
// include this.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http_head.h"
#include "tls_stream.h"

namespace marovelle {

using Clock = TlsStream::Clock;

// What a connection waits for, from when it is taken until it ends. It changes only through
// Handover::enter(), which keeps the server's counts.
enum class Awaits {
    greeting,            // the client's greeting, to arrive whole in the system's buffer
    session,             // a session to be free, its greeting whole
    handshake,           // the client's next part of the handshake, before this side has said all its own
    handshakeStep,       // a worker, to take a costly step of the handshake
    finished,            // the client's Finished, this side having said all its part of the handshake
    request,             // the request, to arrive whole
    earlierAnswersRead,  // its client, to read more of the answers it was given before
    turn,                // in line, for a turn
    busy,                // answered busy, for the time when that answer is sent
    worker,              // a worker, to answer it
    workerInTurn,        // a worker, to answer it, holding a turn
    answer,              // a worker, working out its answer
    answerInTurn,        // a worker, working out its answer, holding a turn
    answerRead,          // its client, to read the rest of its answer
    lingering,           // its client, to stop sending, its answer written and its sending side shut
    nothing,             // it has ended
};

// What a connection adds to the server's counts, so that it gives back exactly that when it changes or ends.
struct Counted {
    std::string client;  // whom its connection, its worker and its unread answer count toward
    bool open = false;
    bool session = false;
    bool onWorker = false;  // answering, which counts toward its client's share of the workers
    bool turn = false;
    // An answer being worked out by a route, whose size is not known yet: until it is, the client's next
    // requests wait, as it may be all that the client may owe.
    bool making = false;
    std::size_t owed = 0;  // bytes of its answer that its client has yet to read
};

// One client's connection, from when it is taken until its reply has been written.
class Connection {
public:
    Connection(int socket, std::string client, Clock::time_point opened, std::uint32_t generation = 0)
        : socket(socket), generation(generation), client(std::move(client)), opened(opened) {}
    ~Connection() {
        if (!stream) {
            close(socket);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Whether a worker has it for a step of its handshake, which keeps it from being cut for now.
    bool onWorker() const { return awaits_ == Awaits::handshakeStep; }
    // Whether a byte of the request has come, which gives it the request's deadline.
    bool begun() const { return head || !text.empty(); }
    // Whether it was refused by its head, so that its client may be sending still.
    bool refusedByHead() const { return status != 0 && !head; }
    // What it waits for, and what it counts for meanwhile, which only the handover changes.
    Awaits awaits() const { return awaits_; }
    const Counted& counted() const { return counted_; }

    const int socket;
    // Which of the connections that have had this socket it is, so that word of one that has gone is never
    // taken for the next.
    const std::uint32_t generation;
    std::string client;
    std::string network;  // the client's, for turns
    std::string group;    // the one that holds that network
    std::string share;    // the one that holds that group
    std::string proxy;    // the address of the proxy that it comes from, if it is from one
    Clock::time_point opened;
    // Made only once the client's greeting has arrived whole, as a session costs tens of kilobytes; until
    // then what has come stays in the system's buffer, unread.
    std::unique_ptr<TlsStream> stream;
    std::size_t received = 0;  // bytes so far, the greeting's included, which only ever grows
    std::string text;          // the request's head until it is whole, then its body
    std::optional<Head> head;
    int status = 0;  // what it is answered with in place of its route's answer: a refusal, or busy (503)
    std::string reply;
    std::string_view unwritten;  // the end of the reply
    // When its reply must have been written by: once it has waited, whether in line or for its client to
    // read, no later than its request's deadline.
    Clock::time_point replyBy = Clock::time_point::max();
    Clock::time_point turnSince;  // when it took its turn, if it holds one
    bool nudged = false;          // whether it has been sent a few bytes to learn if its client has gone

private:
    friend class Handover;
    Awaits awaits_ = Awaits::greeting;
    Counted counted_;
};

// Whether the server is still to say all its part of the connection's handshake, its Finished included: a
// client that shuts its sending side meanwhile could never send a request, which comes after the server's
// Finished.
inline bool serversTurn(const Connection& connection) {
    return connection.awaits() == Awaits::greeting || connection.awaits() == Awaits::session ||
           connection.awaits() == Awaits::handshake || connection.awaits() == Awaits::handshakeStep;
}

// Whether a client has shut its sending side or gone, which leaves a handshake that it has not finished no
// way to end, looked at without waiting.
inline bool shut(int socket) {
    pollfd watch{socket, POLLRDHUP, 0};
    return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Whether the client has gone, which its reset tells, looked at without waiting. A client that has only shut
// its sending side still reads.
inline bool gone(int socket) {
    pollfd watch{socket, 0, 0};
    return poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR)) != 0;
}

// Writes an answer that no route works out, as far as the socket takes it without waiting, which a few bytes'
// are: the request's refusal, or else busy (503), with when to try again. For a request that waits for its
// answer as the server stops, and a held busy answer cut to make room.
inline void answerNow(Connection& connection, std::chrono::milliseconds retryAfter) {
    connection.status = connection.status != 0 ? connection.status : 503;
    connection.reply = replyText(connection.status, "", retryAfter);
    connection.unwritten = connection.reply;
    connection.stream->writeNow(connection.unwritten);
}

}  // namespace marovelle
