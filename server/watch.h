#pragma once
// The one thread's watch over every connection that waits for something of its client's: its greeting, its
// request, a turn, the client's reading of its earlier answers, or of this one. It meets the workers only at
// the handover, and is given of the server only what it watches with. Only the server's own files include
// this.

#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "handover.h"
#include "slowest.h"
#include "turns.h"

struct ssl_ctx_st;

namespace marovelle {

// What the watch is given of the server.
struct Watched {
    std::vector<int> listeners;
    int wake = -1;  // readable once the server stops
    ssl_ctx_st* context = nullptr;
    Patience patience;
    Turns turns;
    std::set<std::string> paths;                   // those that have a route
    std::set<std::string> proxies;                 // the addresses of the proxies that the server trusts
    std::function<void(const std::string&)> tell;  // a line for the owner
};

class Watch {
public:
    Watch(Watched watched, Handover& handover);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Until the server is stopped.
    void run();

private:
    using Held = std::unordered_map<int, std::unique_ptr<Connection>>;
    // What reading or writing a connection came to; `stepping` when its handshake's next step is a worker's.
    enum class Outcome { waiting, stepping, complete, written, failed };
    enum class Refused { missing, unreadable };  // what was wrong with a request that a proxy passed on
    // Something that the owner is told of at once, and after that at most once in a while.
    struct Told {
        std::optional<Clock::time_point> last;
        std::size_t since = 0;  // times since the owner was last told
    };
    // Requests for a turn answered busy since the owner was last told of them: as the line was full, as their
    // turn would have come after their deadline, and as they reached their deadline in line.
    struct Overload {
        std::optional<Clock::time_point> last;
        std::size_t full = 0;
        std::size_t late = 0;
        std::size_t cut = 0;
    };

    // Sets what the system is to tell of the file, as with epoll_ctl, naming with it the generation of the
    // connection that has it, 0 for the server's own files.
    bool setEvents(int file, int how, std::uint32_t events, std::uint32_t generation = 0);

    // Holds a connection here, watched; end() if it cannot be watched.
    Held::iterator keep(std::unique_ptr<Connection> connection);
    // Takes a connection from here, and gives it with the next that is held.
    std::pair<std::unique_ptr<Connection>, Held::iterator> out(Held::iterator found);
    // Lets a connection go. What it frees for its client's held requests is seen to by letGo(), as those may
    // be the next that a caller walking through held_ comes to.
    Held::iterator drop(Held::iterator found);
    // Gives a complete request to the workers, which own it from then on; gives the next that is held.
    Held::iterator handOn(Held::iterator found, Awaits awaits = Awaits::worker);
    void askStep(Held::iterator found);
    Held::iterator answerBusy(Held::iterator found);
    void answerHeldNow();
    Clock::time_point busyDue(const Connection& connection) const;

    void takeBack();
    void take(int listener);
    bool roomFor(Clock::time_point now);
    bool cutSlowest(Clock::time_point now, bool withSession);
    void rest();
    void sweep(Clock::time_point now);
    void giveBack(Clock::time_point now);

    void advance(Held::iterator found, std::uint32_t events = 0);
    Outcome advance(Connection& connection);
    static bool stirred(int socket);
    static Outcome greeting(Connection& connection);
    Outcome judge(Connection& connection);
    int forward(Connection& connection, const std::optional<std::string>& player);
    void tellOfProxy(Refused cause, const Connection& connection);
    // Tells of what is left to tell at once if `stopping`.
    void tellOfOverload(Clock::time_point now, bool stopping = false);

    // Sends a complete request on: to wait here for its client to read, to wait here for a turn, or to the
    // workers. Whether it is still held here.
    bool complete(Held::iterator found);
    void leftOrNot(Held::iterator found, std::uint32_t events);
    void linger(Connection& connection);
    void holdBack(Connection& connection);
    bool joinLine(Held::iterator found);
    bool inTime(const Connection& connection);
    bool waitsAfterBusy(const Connection& connection, Clock::time_point now) const;
    void letGo();
    void startTurns();

    const Watched watched_;
    Handover& handover_;
    int poll_;
    std::size_t limit_ = 0;
    bool resting_ = false;
    // Those that may be cut to make room, which are all but the ones whose answer is being written and
    // those in line for a turn.
    Slowest<Connection> beforeSession_;
    Slowest<Connection> inSession_;
    Held held_;
    // Each client's complete requests that wait until it has read more, in the order they came.
    std::unordered_map<std::string, std::deque<int>> heldBack_;
    std::vector<std::string> owedLess_;  // clients whose held requests may now go on
    TurnLine line_;                      // of the requests held here for a turn, by their sockets
    // The networks answered busy lately, each until when its new connections wait before their handshake.
    std::unordered_map<std::string, Clock::time_point> answeredBusy_;
    std::uint32_t generations_ = 0;  // of the connections taken so far
    std::size_t mostHeld_ = 0;       // connections held at once since memory was last given back
    // Since when no connection has been taken or ended, and how many had been, and were open, then.
    struct Still {
        Clock::time_point when;
        std::uint32_t taken = 0;
        std::size_t open = 0;
    };
    Still stillSince_;
    bool usedSinceGivenBack_ = false;
    std::future<void> givingBack_;
    std::array<Told, 2> told_{};  // for each cause of Refused
    Overload overload_;
};

}  // namespace marovelle
