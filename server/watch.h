#pragma once
// The one thread's watch over every connection that waits for something of its client's: its greeting, its
// request, a turn, the client's reading of its earlier answers, or of this one. Only the server's own files
// include this.

#include <future>
#include <string>
#include <unordered_map>
#include <vector>

#include "connection.h"
#include "slowest.h"
#include "turns.h"

namespace marovelle {

class HttpsServer::Waiting {
public:
    explicit Waiting(HttpsServer& server);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    // Until the server is stopped.
    void run();

private:
    using Held = std::unordered_map<int, std::unique_ptr<Connection>>;
    enum class Outcome { waiting, complete, written, failed };

    bool owesTooMuch(const std::string& client);
    bool watch(int file, int how, std::uint32_t events);

    // Holds a connection here, watched; end() if it cannot be watched.
    Held::iterator keep(std::unique_ptr<Connection> connection);
    // Takes a connection from here, with all that counted it, and gives it with the next that is held.
    std::pair<std::unique_ptr<Connection>, Held::iterator> out(Held::iterator found);
    // Lets a connection go. What it frees for its client's held requests is seen to by letGo(), as those may
    // be the next that a caller walking through held_ comes to.
    Held::iterator drop(Held::iterator found);
    // Gives a complete request to the workers, which own it from then on.
    void handOn(Held::iterator found);
    // The one place where the sessions held here are counted, as a connection comes or goes.
    void count(const Connection& connection, bool in);

    void takeBack();
    void take(int listener);
    bool roomFor(Clock::time_point now);
    bool cutSlowest(Clock::time_point now, bool withSession);
    void rest();
    void sweep(Clock::time_point now);
    void giveBack();

    void advance(Held::iterator found, std::uint32_t events = 0);
    Outcome advance(Connection& connection);
    static bool stirred(int socket);
    static Outcome greeting(Connection& connection);
    Outcome judge(Connection& connection) const;

    // Sends a complete request on: to wait here for its client to read, to wait here for a turn, or to the
    // workers. Whether it is still held here.
    bool complete(Held::iterator found);
    void holdBack(Connection& connection);
    bool joinLine(Held::iterator found);
    void letGo();
    void startTurns();

    HttpsServer& server_;
    int poll_;
    std::size_t limit_ = 0;
    bool resting_ = false;
    std::size_t sessions_ = 0;  // of the connections held here
    // Those that may be cut to make room, which are all but the ones whose answer is being written and
    // those in line for a turn.
    Slowest<Connection> beforeSession_;
    Slowest<Connection> inSession_;
    Held held_;
    // Each client's complete requests that wait until it has read more, in the order they came.
    std::unordered_map<std::string, std::deque<int>> heldBack_;
    std::vector<std::string> owedLess_;  // clients whose held requests may now go on
    TurnLine line_;                      // of the requests held here for a turn, by their sockets
    std::size_t mostHeld_ = 0;           // connections held at once since memory was last given back
    std::future<void> givingBack_;
};

}  // namespace marovelle
