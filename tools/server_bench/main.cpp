// marovelle-server-bench: starts the transfer server on loopback, with a data folder of its own, puts it
// under ordinary and hostile loads, and prints how it holds up as `name value` lines. Every connection goes
// to loopback, and each phase ends by itself within seconds.
//
// Each hostile client comes from an address of its own in 127.0.0.0/8, as from many computers, so that it
// is the server's capacity that is measured and not only its limits for a single client. A crowd comes
// from many addresses, a few connections each.

#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <span>
#include <sstream>
#include <thread>
#include <vector>

#include "archive.h"
#include "platform/database.h"
#include "tls_stream.h"

namespace marovelle {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* usage = R"(usage: marovelle-server-bench [--server PROGRAM] [crowd | PHASE...]
Starts the transfer server (the one beside this program unless given) on 127.0.0.1 with a data folder of
its own, and prints figures as `name value` lines, for every phase unless some are named. With `crowd`, only
how a player is answered while a crowd of slow clients holds connections or greets, or guessers try
passwords, and what the server keeps after. The phase of guessers over IPv6 runs in a network namespace of
its own, which takes root; without it, it is skipped.
)";

constexpr const char* loopback = "127.0.0.1";
constexpr const char* importPath = "/tolvenrik/importdravel.php";
constexpr const char* exportPath = "/tolvenrik/exportdravel.php";
constexpr const char* loginPath = "/tolvenrik/dravellogin.php";
constexpr const char* registerPath = "/tolvenrik/dravelregister.php";
constexpr const char* characterCode = "123456789";
constexpr const char* accountNumber = "987654321";
constexpr int clients = 8;
constexpr int slowClients = 64;
constexpr auto throughputTime = 3s;
constexpr auto ordinaryPatience = 10s;
constexpr auto ordinaryPhase = 15s;
constexpr int ordinarySamples = 20;
constexpr auto ordinaryGap = 250ms;
constexpr auto trickleGap = 2s;
constexpr int crowdLogins = 12;
constexpr auto crowdLoginGap = 2s;
constexpr auto crowdGathering = 3s;
constexpr auto gamePatience = 15s;
constexpr const char* playerAddress = "127.251.0.1";
// A character stored before the server kept only the game's own fields, with an answer bigger than a sending
// buffer of 4 MB and a receiving one together; and how long the server writes to a client that does not read.
constexpr const char* bigCharacterCode = "234567891";
constexpr std::size_t bigCharacter = 8 << 20;
constexpr auto serverReplyPatience = 20s;
constexpr int unreadingClients = 16;
// Session holders, and a storm of greetings from other addresses beside them.
constexpr int holders = 5000;
constexpr int holderAddresses = 100;
constexpr int holderThreads = 4;  // as a client's side of a handshake costs a millisecond or two
constexpr auto holderPause = 500ms;
constexpr int stormPerSecond = 1000;
constexpr int stormAddresses = 80;
constexpr auto stormLife = 2s;
// Greetings in two records, the first of a few bytes, and the time between them.
constexpr std::size_t tlsRecordHead = 5;
constexpr std::size_t splitAt = 40;
constexpr auto splitGap = 20ms;
constexpr int connectsInATurn = 100;  // so that a crowd's thread also gets on with what it holds
constexpr auto crowdsGone = 3s;       // for the server to let the last crowd go
// Guessers at the player's account, each guess from a fresh address of one /16, and the player's own logins
// and imports from another network beside them.
constexpr int guessers = 64;
constexpr int guesserNetwork = 240;
constexpr const char* guessedPlayer = "127.241.0.1";
constexpr int guessedSamples = 20;
// The player's logins beside guessers spread over networks, and the time between them.
constexpr int guessedLogins = 10;
constexpr auto loginGap = 200ms;
// How long a guesser waits for an answer, longer than the server keeps a request, as a proxy in front waits a
// minute: a guess that comes back with nothing was closed by the server unanswered.
constexpr auto guesserPatience = 30s;
// The line full of guessers each in a /24 of its own, from 127.16.0.0/24 up, beside a player whose network's
// name sorts before all of theirs, and one whose sorts after.
constexpr const char* firstSortingPlayer = "127.0.0.77";
constexpr const char* lastSortingPlayer = "127.250.0.77";
// The server on one core: how long its logins are counted alone, and beside networks that try again as soon
// as they are answered, after they have gathered; and the account numbers, none of them opened, that those
// logins try, each once, which are hashed as any login is.
constexpr auto aloneTime = 5s;
constexpr auto oneCoreTime = 30s;
constexpr int missingAccounts = 300000000;
// Clients that close as soon as they have sent a login, and how many times they come.
constexpr int goneClients = 300;
constexpr int goneRounds = 3;
// The server that the bench starts, which it also gives to itself when it runs again in a network of its own.
std::string serverProgram;

// A fresh source address for each call, as from another computer.
std::string freshAddress() {
    static std::atomic<unsigned> next = 0;
    const unsigned count = next++;
    return "127." + std::to_string(10 + count / (250 * 256) % 200) + "." + std::to_string(count / 250 % 256) +
           "." + std::to_string(1 + count % 250);
}

class Server {
public:
    // Listening on `address`, a loopback one.
    explicit Server(const std::string& program, const std::string& address = loopback) : address_(address) {
        char pattern[] = "/tmp/marovelle-server-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        {
            const Archive archive(folder_ / "archive.sqlite");
            Database::Statement(Database(folder_ / "archive.sqlite"),
                                "INSERT INTO records VALUES ('character', ?, 'old', '', ?)")
                .with({bigCharacterCode, "namex=" + std::string(bigCharacter, 'n')})
                .next();
        }
        int out[2];
        if (pipe(out) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
        process_ = fork();
        if (process_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(program.c_str(), program.c_str(), "--data", folder_.c_str(), "--port", "0", "--listen",
                  address_.c_str(), nullptr);
            _exit(127);
        }
        close(out[1]);
        output_ = fdopen(out[0], "r");
        std::array<char, 256> line{};
        if (process_ < 0 || fgets(line.data(), line.size(), output_) == nullptr) {
            throw std::runtime_error("cannot start " + program);
        }
        port_ = std::stoi(std::string(line.data()).substr(std::string(line.data()).rfind(':') + 1));
        // The server writes a line for every request; reading them keeps it from blocking on a full pipe.
        drain_ = std::thread([this] {
            std::array<char, 4096> bytes{};
            while (fread(bytes.data(), 1, bytes.size(), output_) > 0) {
            }
        });
        context_ = clientContext((folder_ / "certificate.pem").string());
    }

    ~Server() {
        kill(process_, SIGTERM);
        waitpid(process_, nullptr, 0);
        drain_.join();
        fclose(output_);
        std::filesystem::remove_all(folder_);
    }

    std::optional<Exchange> post(const std::string& path, const std::string& body,
                                 const std::string& from = "",
                                 std::chrono::milliseconds patience = ordinaryPatience) const {
        return marovelle::post(context_.get(), address_, port_, path, body, from, patience);
    }

    int port() const { return port_; }
    ssl_ctx_st* context() const { return context_.get(); }
    pid_t process() const { return process_; }

private:
    std::string address_;
    std::filesystem::path folder_;
    pid_t process_ = -1;
    FILE* output_ = nullptr;
    int port_ = 0;
    std::thread drain_;
    std::shared_ptr<ssl_ctx_st> context_;
};

bool found(const std::optional<Exchange>& reply) {
    return reply && reply->status == 200 && reply->body.starts_with("systemResult=2");
}

void print(const std::string& name, double value) {
    std::cout << name << " " << value << std::endl;
}

// Runs `work` on `count` threads until the time is up; gives how many times it succeeded, a second.
template <class Work>
double perSecond(int count, std::chrono::milliseconds time, Work work) {
    std::atomic<int> done = 0;
    const auto end = Clock::now() + time;
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < count; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; Clock::now() < end; ++round) {
                done += work(thread, round) ? 1 : 0;
            }
        });
    }
    threads.clear();
    return done / std::chrono::duration<double>(time).count();
}

// Ordinary lookups, one after another, while something else goes on: their latencies in milliseconds, a
// failed one counting as its whole patience.
std::vector<double> ordinaryLatencies(const Server& server, int& failed) {
    std::vector<double> latencies;
    const auto end = Clock::now() + ordinaryPhase;
    for (int sample = 0; sample < ordinarySamples && Clock::now() < end; ++sample) {
        const auto start = Clock::now();
        const bool answered =
            found(server.post(importPath, std::string("systemCall=checkLogin&accountx=") + characterCode));
        failed += answered ? 0 : 1;
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(ordinaryGap);
    }
    std::ranges::sort(latencies);
    return latencies;
}

void printLatencies(const std::string& name, const std::vector<double>& sorted, int failed) {
    print(name + "_median_ms", sorted[sorted.size() / 2]);
    print(name + "_worst_ms", sorted.back());
    print(name + "_failed", failed);
}

// Waits a moment for the server, and tells whether it has let the connection go.
bool closed(TlsStream& stream, int socket) {
    pollfd wait{socket, POLLIN, 0};
    std::array<char, 1> byte{};
    if (poll(&wait, 1, 100) <= 0) {
        return false;
    }
    if (recv(socket, byte.data(), byte.size(), MSG_PEEK) <= 0 || !SSL_is_init_finished(stream.session())) {
        return true;
    }
    // What comes after the handshake may be no more than the server's session tickets.
    std::string ignored;
    stream.until(Clock::now() + 10ms);
    stream.read(ignored);
    stream.until(Clock::now() + ordinaryPhase);
    return (SSL_get_shutdown(stream.session()) & SSL_RECEIVED_SHUTDOWN) != 0 || !ignored.empty();
}

// A client that holds a connection and sends nothing, or one byte of its request every few seconds, and
// connects again whenever the server lets it go.
void holdSlowly(const Server& server, const std::string& from, bool trickle, const std::atomic<bool>& stop) {
    const std::string request =
        std::string("POST ") + importPath + " HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n\r\n";
    while (!stop) {
        const int socket = connectTo(loopback, server.port(), from);
        if (socket < 0) {
            std::this_thread::sleep_for(100ms);
            continue;
        }
        TlsStream stream(socket, server.context(), false);
        stream.until(Clock::now() + ordinaryPhase);
        if (trickle && !stream.handshake()) {
            continue;
        }
        auto last = Clock::now();
        for (std::size_t sent = 0; !stop && !closed(stream, socket);) {
            if (trickle && Clock::now() - last >= trickleGap) {
                last = Clock::now();
                if (!stream.write(request.substr(sent++ % request.size(), 1))) {
                    break;
                }
            }
        }
    }
}

// The `address`th of a crowd's addresses, in 127.`network`.0.0/16.
std::string crowdAddress(int network, int address) {
    return "127." + std::to_string(network) + "." + std::to_string(address / 250) + "." +
           std::to_string(1 + address % 250);
}

// A socket from `from` that has begun to connect to the server, or -1.
int connectingFrom(const std::string& from, int port) {
    sockaddr_storage source{};
    sockaddr_storage place{};
    placeOf(from, 0, source);
    placeOf(loopback, port, place);
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket >= 0 &&
        (bind(socket, reinterpret_cast<const sockaddr*>(&source), sizeof(sockaddr_in)) != 0 ||
         (::connect(socket, reinterpret_cast<const sockaddr*>(&place), sizeof(sockaddr_in)) != 0 &&
          errno != EINPROGRESS))) {
        close(socket);
        return -1;
    }
    return socket;
}

// The first record of a client's greeting, as a real client sends it.
std::string clientGreeting(ssl_ctx_st* context) {
    const std::unique_ptr<SSL, void (*)(SSL*)> session(SSL_new(context), SSL_free);
    const std::string greeting = greetingOf(session.get());
    return !greeting.empty() ? greeting : throw std::runtime_error("cannot make a greeting");
}

// Many connections from many addresses, each sending its greeting a byte every few seconds and connecting
// again whenever the server lets it go; all on one thread, as a crowd of computers would cost the server
// far more than it costs this one.
class Crowd {
public:
    Crowd(const Server& server, int connections, int addresses)
        : server_(server), greeting_(clientGreeting(server.context())), members_(connections) {
        for (int member = 0; member < connections; ++member) {
            members_[member].from = crowdAddress(250, member % addresses);
        }
        thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
    }

    int cuts() const { return cuts_; }

private:
    struct Member {
        std::string from;
        int socket = -1;
        bool connected = false;
        std::size_t sent = 0;
        Clock::time_point next;
    };

    void run(const std::stop_token& stop) {
        poll_ = epoll_create1(EPOLL_CLOEXEC);
        std::array<epoll_event, 512> events{};
        while (!stop.stop_requested()) {
            const auto now = Clock::now();
            for (std::size_t member = 0; member < members_.size(); ++member) {
                Member& each = members_[member];
                if (each.socket < 0 && now >= each.next) {
                    connect(member);
                } else if (each.connected && now >= each.next) {
                    const char byte = greeting_[each.sent++ % greeting_.size()];
                    each.next = now + trickleGap;
                    if (send(each.socket, &byte, 1, MSG_NOSIGNAL) != 1) {
                        cut(each);
                    }
                }
            }
            const int count = epoll_wait(poll_, events.data(), events.size(), 50);
            for (int at = 0; at < count; ++at) {
                Member& each = members_[events[at].data.u64];
                int failure = 0;
                socklen_t size = sizeof failure;
                if (each.socket < 0) {
                    continue;
                }
                if ((events[at].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0 ||
                    getsockopt(each.socket, SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0) {
                    cut(each);
                } else if (!each.connected) {
                    each.connected = true;
                    epoll_event event{EPOLLIN | EPOLLRDHUP, {.u64 = events[at].data.u64}};
                    epoll_ctl(poll_, EPOLL_CTL_MOD, each.socket, &event);
                }
            }
        }
        for (Member& each : members_) {
            if (each.socket >= 0) {
                close(each.socket);
            }
        }
        close(poll_);
    }

    void connect(std::size_t member) {
        Member& each = members_[member];
        each.socket = connectingFrom(each.from, server_.port());
        epoll_event event{EPOLLOUT | EPOLLIN | EPOLLRDHUP, {.u64 = member}};
        if (each.socket < 0 || epoll_ctl(poll_, EPOLL_CTL_ADD, each.socket, &event) != 0) {
            cut(each);
            each.next = Clock::now() + 100ms;
            return;
        }
        each.sent = 0;
        each.next = Clock::now();
    }

    void cut(Member& each) {
        if (each.socket >= 0) {
            close(each.socket);
            ++cuts_;
        }
        each.socket = -1;
        each.connected = false;
        each.next = Clock::now();
    }

    const Server& server_;
    const std::string greeting_;
    std::vector<Member> members_;
    int poll_ = -1;
    std::atomic<int> cuts_ = 0;
    std::jthread thread_;
};

// What the server's process holds now: its resident memory in MB, and its open sockets.
std::pair<double, int> serverHolds(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    double megabytes = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            megabytes = std::stod(line.substr(6)) / 1024;
        }
    }
    int sockets = 0;
    std::error_code failure;
    for (const auto& file :
         std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", failure)) {
        sockets += std::filesystem::read_symlink(file, failure).string().starts_with("socket:") ? 1 : 0;
    }
    return {megabytes, sockets};
}

// A player logs in now and then from an address of its own while a crowd holds on; the figures are named
// after the crowd.
void loginsAmidCrowd(const Server& server, const std::string& name) {
    std::this_thread::sleep_for(crowdGathering);
    int answered = 0;
    int answeredSoon = 0;
    double worst = 0;
    double peak = 0;
    std::vector<int> held;
    const std::string login = std::string("systemCall=checkLogin&passx=right&accountx=") + accountNumber;
    for (int attempt = 0; attempt < crowdLogins; ++attempt) {
        const auto start = Clock::now();
        const auto reply = server.post(loginPath, login, playerAddress, gamePatience);
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        answered += reply && reply->status == 200 ? 1 : 0;
        answeredSoon += reply && reply->status == 200 && took <= 2000 ? 1 : 0;
        worst = std::max(worst, took);
        const auto [megabytes, sockets] = serverHolds(server.process());
        peak = std::max(peak, megabytes);
        held.push_back(sockets);
        std::this_thread::sleep_until(start + crowdLoginGap);
    }
    std::ranges::sort(held);
    print(name + "_logins_answered", answered);
    print(name + "_logins_answered_in_2s", answeredSoon);
    print(name + "_login_worst_ms", worst);
    print(name + "_server_peak_mb", peak);
    print(name + "_connections_held", held[held.size() / 2]);
}

// Clients from one address that ask for the big character and read nothing of it, asking again once the
// server has given up on them.
void unreadFigures(const Server& server) {
    const std::string from = freshAddress();
    const std::string body = std::string("systemCall=checkLogin&accountx=") + bigCharacterCode;
    const std::string request = std::string("POST ") + importPath +
                                " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                                body;
    std::jthread asking([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            std::vector<std::unique_ptr<TlsStream>> unread;
            for (int client = 0; client < unreadingClients; ++client) {
                const int socket = connectTo(loopback, server.port(), from);
                const int small = 64 << 10;
                setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
                unread.push_back(std::make_unique<TlsStream>(socket, server.context(), false));
                unread.back()->until(Clock::now() + 5s);
                unread.back()->handshake() && unread.back()->write(request);
            }
            const auto renew = Clock::now() + serverReplyPatience + 1s;
            while (!stop.stop_requested() && Clock::now() < renew) {
                std::this_thread::sleep_for(100ms);
            }
        }
    });
    loginsAmidCrowd(server, "unread" + std::to_string(unreadingClients));
}

// How much processor time a thread of the process has had, in seconds.
double threadSeconds(pid_t process, pid_t thread) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
    // After the state come ten fields, then the time in user mode and in the kernel.
    return field.size() > 12
               ? (std::stod(field[11]) + std::stod(field[12])) / static_cast<double>(sysconf(_SC_CLK_TCK))
               : 0;
}

// How many connections this machine has turned away since it started because a listener's queue was full,
// which a client then tries again a second or more later.
double listenDrops() {
    std::ifstream netstat("/proc/net/netstat");
    for (std::string names, values; std::getline(netstat, names) && std::getline(netstat, values);) {
        std::istringstream name(names);
        std::istringstream value(values);
        for (std::string each, count; name >> each && value >> count;) {
            if (names.starts_with("TcpExt:") && each == "ListenDrops") {
                return std::stod(count);
            }
        }
    }
    return 0;
}

// Connections from many addresses that each shake hands and then hold their session, sending a byte of a
// request every few seconds, and connect again a moment after the server lets them go; on one thread.
class SessionHolders {
public:
    SessionHolders(const Server& server, int connections, int addresses)
        : server_(server), members_(connections) {
        for (int member = 0; member < connections; ++member) {
            members_[member].from = crowdAddress(253, member % addresses);
        }
        thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
    }

    int holding() const { return holding_; }

private:
    struct Member {
        std::string from;
        int socket = -1;
        std::unique_ptr<TlsStream> stream;
        bool shaken = false;
        std::size_t sent = 0;
        Clock::time_point next;
    };

    void run(const std::stop_token& stop) {
        poll_ = epoll_create1(EPOLL_CLOEXEC);
        std::array<epoll_event, 512> events{};
        const std::string request =
            std::string("POST ") + importPath + " HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n\r\n";
        while (!stop.stop_requested()) {
            const auto now = Clock::now();
            int connects = 0;
            for (std::size_t member = 0; member < members_.size(); ++member) {
                Member& each = members_[member];
                if (each.socket < 0 && now >= each.next && connects < connectsInATurn) {
                    ++connects;
                    connect(member);
                } else if (each.shaken && now >= each.next) {
                    std::string_view byte = std::string_view(request).substr(each.sent++ % request.size(), 1);
                    each.next = now + trickleGap;
                    if (each.stream->writeNow(byte) != TlsStream::Progress::done) {
                        cut(each);
                    }
                }
            }
            const int count = epoll_wait(poll_, events.data(), events.size(), 20);
            for (int at = 0; at < count; ++at) {
                Member& each = members_[events[at].data.u64];
                if (each.socket >= 0) {
                    step(each, events[at].events);
                }
            }
        }
        for (Member& each : members_) {
            cut(each);
        }
        close(poll_);
    }

    void connect(std::size_t member) {
        Member& each = members_[member];
        each.socket = connectingFrom(each.from, server_.port());
        epoll_event event{EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET, {.u64 = member}};
        if (each.socket < 0 || epoll_ctl(poll_, EPOLL_CTL_ADD, each.socket, &event) != 0) {
            cut(each);
        }
    }

    void step(Member& each, std::uint32_t events) {
        using Progress = TlsStream::Progress;
        int failure = 0;
        socklen_t size = sizeof failure;
        if ((events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0 ||
            getsockopt(each.socket, SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0) {
            cut(each);
            return;
        }
        if (!each.stream) {
            each.stream = std::make_unique<TlsStream>(each.socket, server_.context(), false);
        }
        if (!each.shaken) {
            const Progress progress = each.stream->handshakeNow();
            if (progress == Progress::done) {
                each.shaken = true;
                each.next = Clock::now();
                ++holding_;
            } else if (progress == Progress::failed) {
                cut(each);
            }
            return;
        }
        // What comes after the handshake is the server's session tickets, or its goodbye.
        std::string ignored;
        Progress progress = Progress::done;
        for (int record = 0; record < 16 && progress == Progress::done; ++record) {
            progress = each.stream->readNow(ignored);
        }
        if (progress == Progress::failed) {
            cut(each);
        }
    }

    void cut(Member& each) {
        if (each.shaken) {
            --holding_;
        }
        if (each.stream) {
            each.stream.reset();
        } else if (each.socket >= 0) {
            close(each.socket);
        }
        each.socket = -1;
        each.shaken = false;
        each.sent = 0;
        each.next = Clock::now() + holderPause;
    }

    const Server& server_;
    std::vector<Member> members_;
    int poll_ = -1;
    std::atomic<int> holding_ = 0;
    std::jthread thread_;
};

// The greeting's first record made two, the first of `splitAt` bytes, as a client may send it.
std::string inTwoRecords(const std::string& greeting) {
    const std::string_view head = std::string_view(greeting).substr(0, tlsRecordHead - 2);
    const std::string_view message = std::string_view(greeting).substr(tlsRecordHead);
    std::string records;
    for (const std::string_view part : {message.substr(0, splitAt), message.substr(splitAt)}) {
        records.append(head);
        records.push_back(static_cast<char>(part.size() >> 8));
        records.push_back(static_cast<char>(part.size() & 0xff));
        records.append(part);
    }
    return records;
}

// New connections from many addresses at a steady rate, each sending its whole greeting at once, or in two
// records a moment apart, and going after a while, or when the server lets it go; on one thread.
class GreetingStorm {
public:
    GreetingStorm(const Server& server, int perSecond, int addresses, int network = 254, bool split = false)
        : server_(server),
          greeting_(split ? inTwoRecords(clientGreeting(server.context()))
                          : clientGreeting(server.context())),
          perSecond_(perSecond),
          addresses_(addresses),
          network_(network),
          split_(split),
          sockets_(perSecond * std::chrono::duration_cast<std::chrono::seconds>(stormLife).count(), -1) {
        thread_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
    }

    double greetingsPerSecond() const {
        return greeted_ / std::chrono::duration<double>(Clock::now() - started_).count();
    }

private:
    // Each place holds the connection made a storm's life ago, which goes as the next takes its place.
    void run(const std::stop_token& stop) {
        poll_ = epoll_create1(EPOLL_CLOEXEC);
        std::array<epoll_event, 512> events{};
        std::size_t made = 0;
        // Where the greeting is cut, when it is sent in two pieces: after its first record.
        const std::size_t cut = split_ ? tlsRecordHead + splitAt : greeting_.size();
        while (!stop.stop_requested()) {
            const auto now = Clock::now();
            const auto due =
                static_cast<std::size_t>(std::chrono::duration<double>(now - started_).count() * perSecond_);
            for (int burst = 0; made < due && burst < connectsInATurn; ++burst, ++made) {
                const std::size_t place = made % sockets_.size();
                end(place);
                sockets_[place] = connectingFrom(crowdAddress(network_, static_cast<int>(place) % addresses_),
                                                 server_.port());
                epoll_event event{EPOLLOUT | EPOLLRDHUP, {.u64 = place}};
                if (sockets_[place] >= 0 && epoll_ctl(poll_, EPOLL_CTL_ADD, sockets_[place], &event) != 0) {
                    end(place);
                }
            }
            while (!rests_.empty() && rests_.front().due <= now) {
                const Rest rest = rests_.front();
                rests_.pop_front();
                if (sockets_[rest.place] == rest.socket) {
                    send(rest.socket, greeting_.data() + cut, greeting_.size() - cut, MSG_NOSIGNAL);
                }
            }
            const int count = epoll_wait(poll_, events.data(), events.size(), 5);
            for (int at = 0; at < count; ++at) {
                const std::size_t place = events[at].data.u64;
                if (sockets_[place] < 0) {
                    continue;
                }
                int failure = 0;
                socklen_t size = sizeof failure;
                if ((events[at].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0 ||
                    getsockopt(sockets_[place], SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0 ||
                    send(sockets_[place], greeting_.data(), cut, MSG_NOSIGNAL) != static_cast<ssize_t>(cut)) {
                    end(place);
                    continue;
                }
                ++greeted_;
                if (split_) {
                    rests_.push_back({place, sockets_[place], Clock::now() + splitGap});
                }
                // From now on only the server's leaving matters, and what it sends stays unread.
                epoll_event event{EPOLLRDHUP, {.u64 = place}};
                epoll_ctl(poll_, EPOLL_CTL_MOD, sockets_[place], &event);
            }
        }
        for (std::size_t place = 0; place < sockets_.size(); ++place) {
            end(place);
        }
        close(poll_);
    }

    void end(std::size_t place) {
        if (sockets_[place] >= 0) {
            close(sockets_[place]);
            sockets_[place] = -1;
        }
    }

    struct Rest {
        std::size_t place;
        int socket;
        Clock::time_point due;
    };

    const Server& server_;
    const std::string greeting_;
    const int perSecond_;
    const int addresses_;
    const int network_;
    const bool split_;
    std::vector<int> sockets_;
    std::deque<Rest> rests_;  // greetings whose second piece is still to be sent, in the order they are due
    const Clock::time_point started_ = Clock::now();
    int poll_ = -1;
    std::atomic<int> greeted_ = 0;
    std::jthread thread_;
};

// Session holders beyond what the server holds, and a storm of greetings; with the share of a core that the
// server's watching thread, its first, takes meanwhile.
void stormFigures(const Server& server) {
    const std::string name = "sessions" + std::to_string(holders) + "_storm" + std::to_string(stormPerSecond);
    std::vector<std::unique_ptr<SessionHolders>> holding;
    for (int thread = 0; thread < holderThreads; ++thread) {
        holding.push_back(std::make_unique<SessionHolders>(server, holders / holderThreads, holderAddresses));
    }
    const GreetingStorm storm(server, stormPerSecond, stormAddresses);
    const double cpuBefore = threadSeconds(server.process(), server.process());
    const double dropsBefore = listenDrops();
    const auto start = Clock::now();
    loginsAmidCrowd(server, name);
    print(name + "_watching_core", (threadSeconds(server.process(), server.process()) - cpuBefore) /
                                       std::chrono::duration<double>(Clock::now() - start).count());
    int held = 0;
    for (const auto& each : holding) {
        held += each->holding();
    }
    print(name + "_holding", held);
    print(name + "_greetings_per_s", storm.greetingsPerSecond());
    print(name + "_listen_drops", listenDrops() - dropsBefore);
}

// Guessers that try passwords at the player's account until they go, each guess from the address that `from`
// gives for the guesser and its guess, on threads of their own.
class Guessers {
public:
    Guessers(const Server& server, int count, std::function<std::string(int guesser, int guess)> from)
        : from_(std::move(from)) {
        for (int guesser = 0; guesser < count; ++guesser) {
            threads_.emplace_back([this, &server, guesser](const std::stop_token& stop) {
                for (int guess = 0; !stop.stop_requested(); ++guess) {
                    const std::string body = std::string("systemCall=checkLogin&accountx=") + accountNumber +
                                             "&passx=" + std::to_string(guesser * 100000 + guess);
                    const auto reply = server.post(loginPath, body, from_(guesser, guess), guesserPatience);
                    answered_ += reply ? 1 : 0;
                    unanswered_ += reply ? 0 : 1;
                    busy_ += reply && reply->status == 503 ? 1 : 0;
                }
            });
        }
    }
    ~Guessers() { stop(); }

    void stop() {
        for (auto& thread : threads_) {
            thread.request_stop();
        }
        threads_.clear();
    }
    int answered() const { return answered_; }
    int unanswered() const { return unanswered_; }
    int busy() const { return busy_; }

private:
    const std::function<std::string(int, int)> from_;
    std::atomic<int> answered_ = 0;
    std::atomic<int> unanswered_ = 0;
    std::atomic<int> busy_ = 0;
    std::vector<std::jthread> threads_;
};

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values.empty() ? 0 : values[values.size() / 2];
}

// How long the player's requests take, in milliseconds, a failed one counting as its whole patience.
double timed(const Server& server, const std::string& path, const std::string& body) {
    const auto start = Clock::now();
    const auto reply = server.post(path, body, guessedPlayer, gamePatience);
    return found(reply) ? std::chrono::duration<double, std::milli>(Clock::now() - start).count()
                        : std::chrono::duration<double, std::milli>(gamePatience).count();
}

// The player logs in and imports while guessers from one network try passwords at the same account.
void guesserFigures(const Server& server) {
    const std::string name = "guessers" + std::to_string(guessers);
    const std::string login = std::string("systemCall=checkLogin&passx=right&accountx=") + accountNumber;
    const std::string lookup = std::string("systemCall=checkLogin&accountx=") + characterCode;
    std::vector<double> idle;
    for (int sample = 0; sample < guessedSamples; ++sample) {
        idle.push_back(timed(server, importPath, lookup));
    }
    std::atomic<unsigned> next = 0;
    Guessers guessing(server, guessers, [&](int, int) {
        const unsigned count = next++;
        return "127." + std::to_string(guesserNetwork) + "." + std::to_string(count / 250 % 256) + "." +
               std::to_string(1 + count % 250);
    });
    std::this_thread::sleep_for(1s);
    std::vector<double> logins;
    std::vector<double> imports;
    const auto start = Clock::now();
    for (int sample = 0; sample < guessedSamples; ++sample) {
        logins.push_back(timed(server, loginPath, login));
        imports.push_back(timed(server, importPath, lookup));
        std::this_thread::sleep_for(ordinaryGap);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    guessing.stop();
    print(name + "_login_median_ms", median(logins));
    print(name + "_login_worst_ms", std::ranges::max(logins));
    print(name + "_import_median_ms", median(imports));
    print(name + "_idle_import_median_ms", median(idle));
    print(name + "_guesses_answered_per_s", guessing.answered() / seconds);
}

// Greetings in two records, at a steady rate from many addresses, beside a player's lookups; with the share
// of a core that the watching thread takes meanwhile.
void splitFigures(const Server& server, int perSecond) {
    const std::string name = "split" + std::to_string(perSecond);
    const GreetingStorm storm(server, perSecond, stormAddresses, 249, true);
    std::this_thread::sleep_for(1s);
    const double cpuBefore = threadSeconds(server.process(), server.process());
    const auto start = Clock::now();
    int failed = 0;
    const auto latencies = ordinaryLatencies(server, failed);
    print(name + "_watching_core", (threadSeconds(server.process(), server.process()) - cpuBefore) /
                                       std::chrono::duration<double>(Clock::now() - start).count());
    printLatencies(name + "_import", latencies, failed);
    print(name + "_greetings_per_s", storm.greetingsPerSecond());
}

std::string crowdName(const std::string& kind, int connections, int addresses) {
    return kind + std::to_string(connections) + "x" + std::to_string(addresses);
}

// The stored character and account that the phases look up and log in to.
void prepare(const Server& server, const std::string& from = freshAddress()) {
    const std::string character =
        std::string("accountx=") + characterCode + "&secretid=BENCHSECRET&namex=Bench&haircolor=FFF0E2";
    const std::string account =
        std::string("accountx=") + accountNumber + "&passx=right&secretid=BENCHSECRET&o1=5";
    if (!server.post(exportPath, character, from) || !server.post(registerPath, account, from)) {
        throw std::runtime_error("the server does not answer");
    }
}

// A crowd that trickles its greetings.
void crowdFigures(const Server& server, int connections, int addresses) {
    const std::string name = crowdName("crowd", connections, addresses);
    const auto start = Clock::now();
    const Crowd crowd(server, connections, addresses);
    loginsAmidCrowd(server, name);
    print(name + "_cuts_per_s", crowd.cuts() / std::chrono::duration<double>(Clock::now() - start).count());
}

// A crowd that has shaken hands and trickles its requests, each member on a thread of its own.
void trickleFigures(const Server& server, int connections, int addresses) {
    std::atomic<bool> stop = false;
    std::vector<std::jthread> holders;
    for (int holder = 0; holder < connections; ++holder) {
        const std::string from = crowdAddress(252, holder % addresses);
        holders.emplace_back([&, from] { holdSlowly(server, from, true, stop); });
    }
    loginsAmidCrowd(server, crowdName("trickle", connections, addresses));
    stop = true;
}

// The player's logins, one 0.2 s after another, from an address of its own while `count` guessers try
// passwords at the same account, each guess from the address that `from` gives for the guesser and its guess:
// the logins' median and worst in milliseconds, a refused one counting as the time it took, and how many were
// refused.
void loginsAmidGuessers(const Server& server, const std::string& name, int count,
                        const std::function<std::string(int guesser, int guess)>& from,
                        const std::string& player = guessedPlayer) {
    const std::string login = std::string("systemCall=checkLogin&passx=right&accountx=") + accountNumber;
    Guessers guessing(server, count, from);
    std::this_thread::sleep_for(crowdGathering);
    std::vector<double> logins;
    int refused = 0;
    const auto start = Clock::now();
    for (int sample = 0; sample < guessedLogins; ++sample) {
        const auto asked = Clock::now();
        const auto reply = server.post(loginPath, login, player, gamePatience);
        logins.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        refused += found(reply) ? 0 : 1;
        std::this_thread::sleep_for(loginGap);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    guessing.stop();
    print(name + "_login_median_ms", median(logins));
    print(name + "_login_worst_ms", std::ranges::max(logins));
    print(name + "_logins_refused", refused);
    print(name + "_guesses_answered_per_s", guessing.answered() / seconds);
    print(name + "_guesses_busy_per_s", guessing.busy() / seconds);
    print(name + "_guesses_unanswered", guessing.unanswered());
}

// Every thread of the process, on `cores`.
void pin(pid_t process, const cpu_set_t& cores) {
    std::error_code failure;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", failure)) {
        sched_setaffinity(std::stoi(task.path().filename().string()), sizeof cores, &cores);
    }
}

// While it lasts, the server is on one core, the last of those that the bench may use, and the bench on the
// others.
class OneCore {
public:
    explicit OneCore(const Server& server) : process_(server.process()) {
        CPU_ZERO(&all_);
        sched_getaffinity(0, sizeof all_, &all_);
        int last = 0;
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            last = CPU_ISSET(core, &all_) ? core : last;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(last, &one);
        cpu_set_t rest = all_;
        if (CPU_COUNT(&rest) > 1) {
            CPU_CLR(last, &rest);
        }
        pin(process_, one);
        sched_setaffinity(0, sizeof rest, &rest);
    }
    ~OneCore() {
        pin(process_, all_);
        sched_setaffinity(0, sizeof all_, &all_);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    pid_t process_;
    cpu_set_t all_;
};

std::string missingLogin(unsigned each) {
    return "systemCall=checkLogin&passx=wrong&accountx=" + std::to_string(missingAccounts + each % 600000000);
}

// With the server on one core: the logins that it hashes a second alone, and then beside `count` networks,
// each of whose clients tries again as soon as it is answered, from the address that `from` gives, with the
// logins answered busy and those served after the game's patience, when the game would have given up; and
// beside them the player's logins, one after another, from an address of its own, as the game gives them up.
void oneCoreFigures(const Server& server, const std::string& name, int count,
                    const std::function<std::string(int guesser, int guess)>& from,
                    const std::string& player = playerAddress) {
    const OneCore pinned(server);
    std::atomic<unsigned> next = 0;
    const double alone = perSecond(clients, aloneTime, [&](int, int) {
        const auto reply = server.post(loginPath, missingLogin(next++), freshAddress(), gamePatience);
        return reply && reply->status == 200;
    });
    std::atomic<bool> counting = false;
    std::atomic<bool> stop = false;
    std::atomic<int> served = 0;
    std::atomic<int> late = 0;
    std::atomic<int> busy = 0;
    std::vector<std::jthread> guessing;
    for (int guesser = 0; guesser < count; ++guesser) {
        guessing.emplace_back([&, guesser] {
            for (int guess = 0; !stop; ++guess) {
                const auto asked = Clock::now();
                const auto reply =
                    server.post(loginPath, missingLogin(next++), from(guesser, guess), guesserPatience);
                if (counting && !stop && reply) {
                    served += reply->status == 200 ? 1 : 0;
                    late += reply->status == 200 && Clock::now() - asked > gamePatience ? 1 : 0;
                    busy += reply->status == 503 ? 1 : 0;
                }
            }
        });
    }
    std::this_thread::sleep_for(crowdGathering);
    counting = true;
    const std::string login = std::string("systemCall=checkLogin&passx=right&accountx=") + accountNumber;
    int logins = 0;
    int loggedIn = 0;
    const auto start = Clock::now();
    while (Clock::now() < start + oneCoreTime) {
        ++logins;
        loggedIn += found(server.post(loginPath, login, player, gamePatience)) ? 1 : 0;
        std::this_thread::sleep_for(loginGap);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    counting = false;
    stop = true;
    const double hashed = (served + loggedIn) / seconds;
    print(name + "_alone_hashed_per_s", alone);
    print(name + "_hashed_per_s", hashed);
    print(name + "_hashed_of_alone", alone > 0 ? hashed / alone : 0);
    print(name + "_busy_per_s", busy / seconds);
    print(name + "_served", served);
    print(name + "_served_after_patience", late);
    print(name + "_player_logins", logins);
    print(name + "_player_served_in_patience", loggedIn);
    guessing.clear();
}

// Networks each a /24 of its own, from 127.16.0.0/24 up, each from a fresh address of it.
std::string ownNetwork(int guesser, int guess) {
    return "127." + std::to_string(16 + guesser / 256) + "." + std::to_string(guesser % 256) + "." +
           std::to_string(1 + guess % 250);
}

// /24s of two /16s, 127.16.0.0/16 and 127.17.0.0/16, taking turns, each from a fresh address of it.
std::string twoShares(int guesser, int guess) {
    return "127." + std::to_string(16 + guesser % 2) + "." + std::to_string(guesser / 2) + "." +
           std::to_string(1 + guess % 250);
}

// Guessers in eight /24s, each guess from a fresh address of one of them.
void eightNetworks(const Server& server) {
    std::atomic<unsigned> next = 0;
    loginsAmidGuessers(server, "guessers320in8x24", 320, [&](int, int) {
        const unsigned count = next++;
        return "127.60." + std::to_string(count % 8) + "." + std::to_string(1 + count / 8 % 250);
    });
}

// Guessers each in a /24 of its own, each guess from a fresh address of it.
void networkEach(const Server& server) {
    loginsAmidGuessers(server, "guessers64in64x24", 64, [](int guesser, int guess) {
        return "127.61." + std::to_string(guesser) + "." + std::to_string(1 + guess % 250);
    });
}

// Guessers each in a /24 of its own, one guess at a time, which fill the line with networks of one request
// each; beside them the player's logins, from a network whose name sorts before the guessers' and from one
// whose name sorts after.
void lineOfNetworks(const Server& server, int count) {
    const std::string name = "line" + std::to_string(count) + "x24";
    loginsAmidGuessers(server, name + "_first", count, ownNetwork, firstSortingPlayer);
    loginsAmidGuessers(server, name + "_last", count, ownNetwork, lastSortingPlayer);
}

// The IPv6 networks of the namespace: the guessers' /48, and the player's in another.
constexpr const char* ownSixNetworks = "fd49::/16";
constexpr const char* sixPlayer = "fd49:50:50::1";

// Guessers from 250 /56s of one /48, as one customer may have them, each guess from a fresh address. It
// needs a network of its own, in which that /48 is this machine's: the bench runs itself again in one.
void oneCustomer(const Server&) {
    std::cout.flush();
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const pid_t child = fork();
    if (child == 0) {
        execl(self.c_str(), self.c_str(), "--server", serverProgram.c_str(), "--in-own-network", nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

void oneCustomerInOwnNetwork(const std::string& program) {
    if (unshare(CLONE_NEWNET) != 0 ||
        std::system((std::string("ip link set lo up && ip -6 route add local ") + ownSixNetworks + " dev lo")
                        .c_str()) != 0 ||
        !(std::ofstream("/proc/sys/net/ipv6/ip_nonlocal_bind") << "1\n")) {
        std::cerr
            << "marovelle-server-bench: guessers400in250x56 needs a network namespace of its own, which "
               "takes root; skipped\n";
        return;
    }
    const Server server(program, "::1");
    prepare(server, "::1");
    loginsAmidGuessers(
        server, "guessers400in250x56", 400,
        [](int guesser, int guess) {
            std::ostringstream address;
            address << std::hex << "fd49:49:49:" << (guesser % 250 << 8) << "::" << 1 + guess % 0xfff0;
            return address.str();
        },
        sixPlayer);
}

// Logins from 250 /24s whose clients close as soon as they have sent them, and the player's login right
// after, a few times over.
void goneFigures(const Server& server) {
    const std::string login = std::string("systemCall=checkLogin&passx=right&accountx=") + accountNumber;
    const std::string body = std::string("systemCall=checkLogin&passx=wrong&accountx=") + accountNumber;
    const std::string request = std::string("POST ") + loginPath +
                                " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                                body;
    std::vector<double> logins;
    int refused = 0;
    for (int round = 0; round < goneRounds; ++round) {
        std::atomic<int> next = 0;
        std::vector<std::jthread> leaving;
        for (int thread = 0; thread < clients; ++thread) {
            leaving.emplace_back([&] {
                for (int each = next++; each < goneClients; each = next++) {
                    const std::string from = "127.62." + std::to_string(each % 250) + "." +
                                             std::to_string(1 + each / 250 + 4 * round);
                    TlsStream stream(connectTo(loopback, server.port(), from), server.context(), false);
                    stream.until(Clock::now() + 5s);
                    stream.handshake() && stream.write(request);
                }
            });
        }
        leaving.clear();
        const auto asked = Clock::now();
        const auto reply = server.post(loginPath, login, playerAddress, gamePatience);
        logins.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        refused += found(reply) ? 0 : 1;
        std::this_thread::sleep_for(1s);
    }
    const std::string name = "gone" + std::to_string(goneClients);
    print(name + "_login_median_ms", median(logins));
    print(name + "_login_worst_ms", std::ranges::max(logins));
    print(name + "_logins_refused", refused);
}

// What the server keeps once the crowds have gone.
void afterCrowds(const Server& server) {
    std::this_thread::sleep_for(crowdsGone);
    print("after_crowds_server_mb", serverHolds(server.process()).first);
}

void throughputFigures(const Server& server) {
    const std::string lookup = std::string("systemCall=checkLogin&accountx=") + characterCode;
    print("lookups_per_s_8", perSecond(clients, throughputTime, [&](int, int) {
              return found(server.post(importPath, lookup, freshAddress()));
          }));
    print("writes_per_s_8", perSecond(clients, throughputTime, [&](int thread, int round) {
              const std::string code = std::to_string(200000000 + thread * 1000000 + round);
              const auto reply = server.post(
                  exportPath, "accountx=" + code + "&secretid=S" + code + "&namex=W", freshAddress());
              return reply && reply->status == 200;
          }));
}

void slowFigures(const Server& server) {
    std::atomic<bool> stop = false;
    std::vector<std::jthread> holders;
    for (int holder = 0; holder < 2 * slowClients; ++holder) {
        holders.emplace_back([&, holder] { holdSlowly(server, freshAddress(), holder < slowClients, stop); });
    }
    std::this_thread::sleep_for(1s);
    int failed = 0;
    const auto latencies = ordinaryLatencies(server, failed);
    stop = true;
    holders.clear();
    printLatencies("slow64x2_ordinary", latencies, failed);
}

void guessingFigures(const Server& server) {
    Guessers guessing(server, clients, [](int, int) { return freshAddress(); });
    const auto start = Clock::now();
    int failed = 0;
    const auto latencies = ordinaryLatencies(server, failed);
    guessing.stop();
    printLatencies("guessing8_import", latencies, failed);
    print("guessing8_guesses_per_s",
          guessing.answered() / std::chrono::duration<double>(Clock::now() - start).count());
}

// A login to a missing account should take as long as one with a wrong password.
void loginFigures(const Server& server) {
    for (const auto& [name, number] :
         {std::pair("login_wrong", accountNumber), {"login_missing", "555555555"}}) {
        std::vector<double> times;
        for (int login = 0; login < 10; ++login) {
            const auto start = Clock::now();
            server.post(loginPath, std::string("systemCall=checkLogin&passx=wrong&accountx=") + number,
                        freshAddress());
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        print(std::string(name) + "_median_ms", median(times));
    }
}

struct Phase {
    const char* name;
    bool crowd;  // among those that `crowd` runs
    std::function<void(const Server&)> run;
};

// In the order that they run.
const std::vector<Phase>& phases() {
    static const std::vector<Phase> all{
        {"throughput", false, throughputFigures},
        {"slow64x2", false, slowFigures},
        {"guessing8", false, guessingFigures},
        {"logins", false, loginFigures},
        {"guessers64", true, guesserFigures},
        {"guessers320in8x24", true, eightNetworks},
        {"guessers64in64x24", true, networkEach},
        {"guessers400in250x56", true, oneCustomer},
        {"line300x24", true, [](const Server& server) { lineOfNetworks(server, 300); }},
        {"line400x24", true, [](const Server& server) { lineOfNetworks(server, 400); }},
        {"core200", true, [](const Server& server) { oneCoreFigures(server, "core200", 200, ownNetwork); }},
        {"core400", true, [](const Server& server) { oneCoreFigures(server, "core400", 400, ownNetwork); }},
        {"nested300x24in2x16", true,
         [](const Server& server) { oneCoreFigures(server, "nested300x24in2x16", 300, twoShares); }},
        {"gone300", true, goneFigures},
        {"unread16", true, unreadFigures},
        {"trickle671x61", true, [](const Server& server) { trickleFigures(server, 671, 61); }},
        {"crowd2000x200", true, [](const Server& server) { crowdFigures(server, 2000, 200); }},
        {"crowd10000x1000", true, [](const Server& server) { crowdFigures(server, 10000, 1000); }},
        {"sessions5000_storm1000", true, stormFigures},
        {"split300", true, [](const Server& server) { splitFigures(server, 300); }},
        {"split1000", true, [](const Server& server) { splitFigures(server, 1000); }},
        {"after_crowds", true, afterCrowds},
    };
    return all;
}

std::string usageText() {
    std::string text = usage;
    text += "Phases:";
    for (const Phase& phase : phases()) {
        text += std::string(" ") + phase.name;
    }
    return text + "\n";
}

void run(const std::string& program, const std::vector<std::string>& chosen) {
    const Server server(program);
    prepare(server);
    for (const Phase& phase : phases()) {
        if (chosen.empty() || std::ranges::count(chosen, phase.name) > 0 ||
            (phase.crowd && std::ranges::count(chosen, "crowd") > 0)) {
            phase.run(server);
        }
    }
}

}  // namespace
}  // namespace marovelle

int main(int count, char** arguments) {
    signal(SIGPIPE, SIG_IGN);
    std::string& program = marovelle::serverProgram;
    program = (std::filesystem::canonical("/proc/self/exe").parent_path() / "marovelle-server").string();
    std::span<char*> rest(arguments + 1, arguments + count);
    if (rest.size() >= 2 && std::string_view(rest[0]) == "--server") {
        program = rest[1];
        rest = rest.subspan(2);
    }
    const std::vector<std::string> chosen(rest.begin(), rest.end());
    if (chosen == std::vector<std::string>{"--help"}) {
        std::cout << marovelle::usageText();
        return 0;
    }
    const bool ownNetwork = chosen == std::vector<std::string>{"--in-own-network"};
    for (const std::string& name : chosen) {
        if (!ownNetwork && name != "crowd" &&
            std::ranges::none_of(marovelle::phases(),
                                 [&](const auto& phase) { return name == phase.name; })) {
            std::cerr << "marovelle-server-bench: no phase is called " << name << "\n\n"
                      << marovelle::usageText();
            return 2;
        }
    }
    // Each connection of the crowd is an open file, here and in the server, which inherits this.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    try {
        if (ownNetwork) {
            marovelle::oneCustomerInOwnNetwork(program);
        } else {
            marovelle::run(program, chosen);
        }
    } catch (const std::exception& failure) {
        std::cerr << "marovelle-server-bench: " << failure.what() << '\n';
        return 1;
    }
}
