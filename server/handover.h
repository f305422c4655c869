#pragma once
// Where the server's watching thread and its workers hand connections to each other, and the one keeper of
// what the connections hold: how many are open, for each client and in all, how many hold a session, how many
// of each client's requests are on a worker, how many turns are taken, and how much of each client's answers
// is left unread. Only the server's own files include this.

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "connection.h"
#include "https_server.h"

namespace marovelle {

class Handover {
public:
    Handover(const Patience& patience, std::size_t turnsAtOnce);
    ~Handover();
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

    // Readable when something has come back for the watching thread, or a turn has been given back.
    int signal() const { return signal_; }

    // Counts a new connection toward its client, unless the client holds all it may and `bounded`: whether it
    // is counted.
    bool open(Connection& connection, bool bounded);
    // The one way that what a connection waits for changes: what it counted for before is given back, and
    // what it counts for now is added, its turn and its unread answer among them. Entering the state that
    // it is in counts it anew, as what its client has yet to read falls.
    void enter(Connection& connection, Awaits awaits);
    // The same, counting the connection toward another client from now on if that one has room for it: 0 if
    // so, else the status that the request is refused with, and nothing changes.
    int enter(Connection& connection, Awaits awaits, const std::string& client);
    // The one way that a connection ends, wherever it is: it is closed, and gives back all it counted for.
    void release(std::unique_ptr<Connection> connection);

    // Whether the request waits for its client to read: the client has left as much of its answers unread
    // as it may, or a route is working out an answer of its whose size is not yet known. A refusal, whose
    // answer is a few bytes, waits only for the first.
    bool owesTooMuch(const Connection& connection);
    std::size_t open();
    std::size_t sessions();
    bool turnFree();
    // How long a turn has lately been held, from its taking to its giving back, over the last few seconds of
    // turns; nothing before the first.
    std::optional<Clock::duration> turnTime();
    HttpsServer::Holding holding();

    // From the watching thread to the workers: a complete request to answer, `awaits` saying whether it holds
    // a turn, and a handshake whose next step is costly.
    void queue(std::unique_ptr<Connection> connection, Awaits awaits);
    void askStep(std::unique_ptr<Connection> connection);

    // For a worker: the next to do, once there is one; nothing once the server stops. A request whose client
    // has come to owe too much meanwhile goes back to the watching thread, holding no turn.
    struct Job {
        std::unique_ptr<Connection> request;
        std::unique_ptr<Connection> step;
    };
    std::optional<Job> next();
    void stepped(std::unique_ptr<Connection> connection, TlsStream::Progress progress);
    // An answer that the worker could not write ends, and so does one written whole, unless its client may
    // still be sending, as it was refused by its head: that one goes back to the watching thread to linger.
    // One whose rest is to be written as the client reads goes back too.
    void answered(std::unique_ptr<Connection> connection, TlsStream::Progress written);

    // For the watching thread: what has come back to it.
    struct Back {
        std::deque<std::pair<std::unique_ptr<Connection>, TlsStream::Progress>> stepped;
        std::deque<std::unique_ptr<Connection>>
            unfinished;  // to be written as the client reads, or to linger
        std::deque<std::unique_ptr<Connection>> sentBack;
        std::vector<std::string> owedLess;  // clients whose answers' sizes have come to be known
    };
    Back takeBack();

    // Stops the workers; whether this was the first call.
    bool stop();
    // Whether the server may begin to serve, which it may only once.
    bool begin();
    // Once the workers have stopped: ends every connection that is still handed over, answering busy each
    // complete request that waits for a worker.
    void finish();
    // Says that serving is over, once the watching thread has let its connections go.
    void end();
    // Waits until serving is over and every connection has ended.
    void awaitEnd();

private:
    Counted countsOf(const Connection& connection, Awaits awaits) const;
    void count(const Counted& counted, bool in);
    void enterLocked(Connection& connection, Awaits awaits);
    bool owesTooMuchLocked(const Connection& connection) const;
    void wake();

    const Patience patience_;
    const std::size_t turnsAtOnce_;
    int signal_ = -1;

    std::mutex mutex_;
    std::condition_variable changed_;  // for the end, when nothing is held
    std::condition_variable work_;     // for the workers
    bool stopping_ = false;
    bool serving_ = false;

    std::size_t open_ = 0;
    std::size_t sessions_ = 0;
    std::size_t answering_ = 0;
    std::size_t turns_ = 0;
    std::size_t owed_ = 0;
    std::map<std::string, std::size_t> openFor_;
    std::map<std::string, std::size_t> answeringFor_;  // workers at each client's requests
    std::map<std::string, std::size_t> owedFor_;       // bytes of each client's answers left unread
    std::map<std::string, std::size_t> makingFor_;     // answers of each client's that routes work out
    // When each turn lately timed was given back, and how long it was held.
    std::deque<std::pair<Clock::time_point, Clock::duration>> turnsHeld_;
    Clock::duration turnsTotal_{};

    std::deque<std::unique_ptr<Connection>> complete_;  // requests that wait for a worker
    std::deque<std::unique_ptr<Connection>> steps_;     // handshakes whose next step waits for a worker
    Back back_;
};

}  // namespace marovelle
