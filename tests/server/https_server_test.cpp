#include "https_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <fstream>
#include <future>
#include <random>
#include <span>
#include <thread>

#include "archive.h"
#include "certificate.h"
#include "platform/database.h"
#include "tls_stream.h"

namespace marovelle {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

const std::filesystem::path folder = testing::TempDir() + "https-server-" + std::to_string(getpid());
const std::filesystem::path certificate = folder / "certificate.pem";

struct Served : testing::Test {
    static void SetUpTestSuite() {
        // A client here may write to a connection that the server has cut, as the server and the bench may.
        signal(SIGPIPE, SIG_IGN);
        std::filesystem::create_directories(folder);
        ensureCertificate(
            {.certificateFile = certificate, .keyFile = folder / "key.pem", .names = {"127.0.0.1", "::1"}});
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    // Listens on each address, on the port that the first gets, or on a listener made before; answers /echo
    // beside the routes that the test has put in `routes`.
    void start(Patience patience = {}, const std::vector<std::string>& addresses = {"127.0.0.1"},
               std::optional<Listener> early = std::nullopt) {
        routes["/echo"] = [](const Request& request) {
            return Reply{200, "client=" + request.client + "&body=" + request.body};
        };
        server = std::make_unique<HttpsServer>(certificate, folder / "key.pem", routes, patience, turns);
        server->tellWith([this](const std::string& line) {
            const std::scoped_lock lock(toldMutex);
            told.push_back(line);
        });
        for (const std::string& proxy : proxies) {
            server->trustProxy(proxy);
        }
        if (early) {
            port = server->listen(std::move(*early));
        }
        for (const std::string& address : addresses) {
            port = server->listen(address, port);
        }
        serving = std::thread([this] { server->serve(); });
    }

    void TearDown() override {
        if (server) {
            server->stop();
            serving.join();
        }
    }

    std::optional<Exchange> echo(const std::string& body, const std::string& from = "",
                                 const std::string& address = "127.0.0.1") const {
        return post(trusting.get(), address, port, "/echo", body, from);
    }

    // Sends `request` as it stands and gives all that comes back.
    std::string exchange(const std::string& request, const std::string& from = "",
                         const std::string& address = "127.0.0.1") const {
        TlsStream stream(connectTo(address, port, from), trusting.get(), false);
        stream.until(std::chrono::steady_clock::now() + 5s);
        std::string reply;
        if (stream.handshake() && stream.write(request)) {
            while (stream.read(reply)) {
            }
        }
        return reply;
    }

    std::shared_ptr<ssl_ctx_st> trusting = clientContext(certificate);
    std::unique_ptr<HttpsServer> server;
    std::map<std::string, Handler> routes;
    Turns turns;
    std::vector<std::string> proxies;
    std::thread serving;
    int port = 0;
    std::mutex toldMutex;
    std::vector<std::string> told;  // what the server told its owner
};

// A route whose requests wait, each holding its worker, until the test lets them go; it keeps the clients
// that reached it, in order.
struct Gate {
    Handler route(Reply reply = {200, "turned"}) {
        return [this, reply](const Request& request) {
            std::unique_lock lock(mutex);
            reached.push_back(request.client);
            changed.notify_all();
            changed.wait_for(lock, 30s, [&] { return open; });
            return reply;
        };
    }
    bool reachedBy(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return reached.size() >= count; });
    }
    std::vector<std::string> let() {
        const std::scoped_lock lock(mutex);
        open = true;
        changed.notify_all();
        return reached;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> reached;
    bool open = false;
};

// Whether the server has closed the socket within `patience`.
bool closedWithin(int socket, std::chrono::milliseconds patience) {
    pollfd wait{socket, POLLIN, 0};
    char byte = 0;
    return poll(&wait, 1, static_cast<int>(patience.count())) == 1 && recv(socket, &byte, 1, 0) <= 0;
}

TEST_F(Served, ASlowClientIsCutAtItsDeadlineWhileOthersAreAnswered) {
    start({.firstByte = 300ms, .request = 800ms});
    const auto begun = std::chrono::steady_clock::now();
    const int idle = connectTo("127.0.0.1", port);
    TlsStream trickle(connectTo("127.0.0.1", port), trusting.get(), false);
    trickle.until(begun + 5s);
    ASSERT_TRUE(trickle.handshake());

    const auto answer = echo("a=1");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_THAT(answer->body, HasSubstr("body=a=1"));

    // A byte every 100 ms would keep a timeout between reads from ever running out.
    const std::string request = "POST /echo HTTP/1.1\r\nContent-Length: 1\r\n\r\nx";
    std::string reply;
    bool cut = false;
    for (std::size_t sent = 0; sent < request.size() && !cut; ++sent) {
        trickle.write(request.substr(sent, 1));
        std::this_thread::sleep_for(100ms);
        trickle.until(std::chrono::steady_clock::now() + 1ms);
        cut = !trickle.read(reply) && (SSL_get_shutdown(trickle.session()) & SSL_RECEIVED_SHUTDOWN) != 0;
    }
    EXPECT_TRUE(cut);
    EXPECT_EQ(reply, "");
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 3s);
    EXPECT_TRUE(closedWithin(idle, 0ms)) << "the idle one went first";
    close(idle);
}

TEST_F(Served, ARequestIsJudgedByItsHeadBeforeItsBodyIsRead) {
    start({.largestBody = 100});
    const std::vector<std::pair<std::string, std::string>> cases{
        {"POST /echo?x=1 HTTP/1.1\r\nContent-Length: 3\r\n\r\nb=2 and more", "HTTP/1.1 200"},
        {"POST /echo HTTP/1.1\r\ncontent-length:  100\r\n\r\n" + std::string(100, 'z'), "HTTP/1.1 200"},
        {"GET /echo HTTP/1.1\r\n\r\n", "HTTP/1.1 404"},
        {"POST /other HTTP/1.1\r\nContent-Length: 1\r\n\r\n", "HTTP/1.1 404"},
        {"POST /echo HTTP/1.1\r\n\r\n", "HTTP/1.1 411"},
        {"POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411"},
        {"POST /echo HTTP/1.1\r\nContent-Length: 101\r\n\r\n", "HTTP/1.1 413"},
        {"POST /echo HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", "HTTP/1.1 400"},
        {"POST /echo HTTP/1.1\r\nContent-Length: -1\r\n\r\n", "HTTP/1.1 400"},
        {"hello\r\n\r\n", "HTTP/1.1 400"},
        {"POST /echo HTTP/1.1\r\nX: " + std::string(20000, 'x') + "\r\n\r\n", "HTTP/1.1 431"},
        {"POST /echo HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 1\r\n\r\nq",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200"},
    };
    for (const auto& [request, reply] : cases) {
        EXPECT_THAT(exchange(request), StartsWith(reply)) << request.substr(0, 60);
    }
    EXPECT_THAT(exchange(cases[0].first),
                HasSubstr("\r\nConnection: close\r\n\r\nclient=127.0.0.1&body=b=2"));
}

TEST_F(Served, EachClientHoldsOnlySoManyConnectionsAndTheRestWait) {
    start({.firstByte = 10s, .connections = 3, .perClient = 2});
    std::vector<int> held;
    for (int connection = 0; connection < 3; ++connection) {
        held.push_back(connectTo("127.0.0.1", port, "127.0.0.2"));
    }
    EXPECT_TRUE(closedWithin(held.back(), 2s)) << "one more than the client may hold";
    close(held.back());
    held.back() = connectTo("127.0.0.1", port, "127.0.0.3");

    // Every place is taken, so the next request waits until one is given up.
    auto waiting = std::async(std::launch::async, [&] { return echo("w=1", "127.0.0.4"); });
    EXPECT_EQ(waiting.wait_for(300ms), std::future_status::timeout);
    close(held.front());
    ASSERT_TRUE(waiting.get());
    for (std::size_t connection = 1; connection < held.size(); ++connection) {
        close(held[connection]);
    }
}

// A crowd from four addresses that takes every place, either with the first byte of a greeting or with
// sessions that have begun a request; the player behind it is let in long before the crowd's deadlines.
TEST_F(Served, ACrowdThatTakesEveryPlaceMakesRoomForAPlayer) {
    for (const bool inSession : {false, true}) {
        start({.firstByte = 10s, .connections = inSession ? 64U : 8U, .sessions = 8});
        std::vector<std::unique_ptr<TlsStream>> crowd;
        std::vector<int> sockets;
        for (int member = 0; member < 12; ++member) {
            const int socket = connectTo("127.0.0.1", port, "127.0.1." + std::to_string(1 + member % 4));
            sockets.push_back(socket);
            crowd.push_back(std::make_unique<TlsStream>(socket, trusting.get(), false));
            if (inSession) {
                crowd.back()->until(std::chrono::steady_clock::now() + 300ms);
                crowd.back()->handshake() && crowd.back()->write("POST /echo HTTP/1.1\r\n");
            } else {
                const char greetingBegins = 22;
                send(socket, &greetingBegins, 1, MSG_NOSIGNAL);
            }
        }
        for (int login = 0; login < 3; ++login) {
            EXPECT_TRUE(post(trusting.get(), "127.0.0.1", port, "/echo", "", "127.0.0.9", 6s))
                << inSession << login;
        }
        const auto cut = std::ranges::count_if(sockets, [](int socket) {
            std::array<char, 4096> bytes{};
            ssize_t got = 0;
            while ((got = recv(socket, bytes.data(), bytes.size(), 0)) > 0) {
            }
            return got == 0 || errno != EAGAIN;
        });
        // Each of the four waiting members and the first player took the place of one of the crowd; a
        // session that a player gives up may go to a waiting member instead.
        EXPECT_GE(cut, inSession ? 1 : 5) << inSession;
        crowd.clear();
        server->stop();
        serving.join();
        server.reset();
    }
}

// When every session is held, greetings that have come whole wait for one, and the one that came first has
// the first that comes free.
TEST_F(Served, ASessionThatComesFreeGoesToTheGreetingThatHasWaitedLongest) {
    // Long enough that no one is cut to make room while the test runs.
    start({.firstByte = 30s, .request = 60s, .sessions = 2});
    const auto inSession = [&](const std::string& from) {
        auto stream = std::make_unique<TlsStream>(connectTo("127.0.0.1", port, from), trusting.get(), false);
        stream->until(std::chrono::steady_clock::now() + 5s);
        EXPECT_TRUE(stream->handshake() && stream->write("POST /echo HTTP/1.1\r\n"));
        return stream;
    };
    auto holder = inSession("127.0.1.1");
    const auto other = inSession("127.0.1.2");

    // Each waits in a handshake of its own, which goes on only once it has a session.
    std::vector<std::unique_ptr<TlsStream>> waiting;
    std::vector<std::future<bool>> greeted;
    for (int member = 0; member < 4; ++member) {
        waiting.push_back(std::make_unique<TlsStream>(
            connectTo("127.0.0.1", port, "127.0.2." + std::to_string(1 + member)), trusting.get(), false));
        waiting.back()->until(std::chrono::steady_clock::now() + 4s);
        greeted.push_back(
            std::async(std::launch::async, [stream = waiting.back().get()] { return stream->handshake(); }));
        // So that each greeting is whole at the server before the next.
        std::this_thread::sleep_for(200ms);
    }
    holder.reset();
    EXPECT_TRUE(greeted.front().get()) << "the first to come has the session that came free";
    for (std::size_t member = 1; member < greeted.size(); ++member) {
        EXPECT_FALSE(greeted[member].get()) << member;
    }
}

// A client that closes before its handshake is done, as one does that gives up and connects again at once,
// could never finish it: it costs no step of it, the costly answer to its greeting least of all.
TEST_F(Served, AClientThatClosesBeforeItsHandshakeCostsNone) {
    start({.firstByte = 30s, .request = 60s, .sessions = 1});
    auto holder =
        std::make_unique<TlsStream>(connectTo("127.0.0.1", port, "127.0.1.1"), trusting.get(), false);
    holder->until(std::chrono::steady_clock::now() + 5s);
    ASSERT_TRUE(holder->handshake() && holder->write("POST /echo HTTP/1.1\r\n"));
    const std::unique_ptr<SSL, void (*)(SSL*)> session(SSL_new(trusting.get()), SSL_free);
    const std::string greeting = greetingOf(session.get());
    const int socket = connectTo("127.0.0.1", port, "127.0.2.1");
    ASSERT_EQ(write(socket, greeting.data(), greeting.size()), static_cast<ssize_t>(greeting.size()));
    std::this_thread::sleep_for(200ms);  // whole at the server, which waits for a session for it
    shutdown(socket, SHUT_WR);
    std::this_thread::sleep_for(200ms);
    holder.reset();
    pollfd watch{socket, POLLIN, 0};
    ASSERT_EQ(poll(&watch, 1, 5000), 1);
    std::array<char, 64> answer{};
    EXPECT_LE(read(socket, answer.data(), answer.size()), 0) << "no answer to the greeting was sent";
    close(socket);
}

TEST_F(Served, AClientIsKnownByItsAddressAndOverIPv6ByItsNetwork) {
    try {
        start({}, {"::"});
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "this machine has no IPv6";
    }
    const auto four = echo("", "127.0.0.7");
    const auto six = echo("", "", "::1");
    ASSERT_TRUE(four && six) << "the certificate names 127.0.0.1 and ::1, and a client checks them";
    EXPECT_THAT(four->body, StartsWith("client=127.0.0.7&"));
    EXPECT_THAT(six->body, StartsWith("client=::/64&"));
}

// A request as a proxy at `from` passes it on, with the headers that it adds; the status and the body of the
// answer, or a status of 0 when none came.
Exchange passedOn(ssl_ctx_st* context, int port, const std::string& from, const std::string& headers,
                  const std::string& path, const std::string& body) {
    TlsStream stream(connectTo("127.0.0.1", port, from), context, false);
    stream.until(std::chrono::steady_clock::now() + 20s);
    std::string reply;
    if (stream.handshake() && stream.write("POST " + path + " HTTP/1.1\r\n" + headers + "Content-Length: " +
                                           std::to_string(body.size()) + "\r\n\r\n" + body)) {
        while (stream.read(reply)) {
        }
    }
    const std::size_t headEnd = reply.find("\r\n\r\n");
    if (!reply.starts_with("HTTP/1.1 ") || headEnd == std::string::npos) {
        return {};
    }
    return {std::stoi(reply.substr(9, 3)), reply.substr(headEnd + 4)};
}

std::string forwardedFor(const std::string& player) {
    return "X-Forwarded-For: " + player + "\r\n";
}

TEST_F(Served, FromAProxyTheClientIsThePlayerThatItNamesLastAndFromAnyoneElseItsAddress) {
    proxies = {"127.0.0.5", "::ffff:127.0.0.8"};
    start();
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"127.0.0.5", forwardedFor("127.0.8.1"), "client=127.0.8.1&"},
        {"127.0.0.8", forwardedFor("127.9.9.9, 127.0.8.2"), "client=127.0.8.2&"},
        {"127.0.0.5", forwardedFor("127.9.9.9") + forwardedFor("127.9.9.8 ,127.0.8.3 "), "client=127.0.8.3&"},
        {"127.0.0.5", "x-forwarded-for: 2001:db8:1:2:3::4\r\n", "client=2001:db8:1:2::/64&"},
        {"127.0.0.5", "", "400"},
        {"127.0.0.5", forwardedFor(""), "400"},
        {"127.0.0.5", forwardedFor("127.0.8.1, unknown"), "400"},
        {"127.0.0.5", forwardedFor("127.0.8.1:4000"), "400"},
        {"127.0.0.6", forwardedFor("127.0.8.1"), "client=127.0.0.6&"},
    };
    for (const auto& [from, headers, expected] : cases) {
        const Exchange answer = passedOn(trusting.get(), port, from, headers, "/echo", "");
        EXPECT_THAT(answer.status == 200 ? answer.body : std::to_string(answer.status), StartsWith(expected))
            << from << " " << headers;
    }
}

// Behind a proxy every request comes from one address, so the proxy has no share of its own to fill: each
// player that it names has theirs.
TEST_F(Served, AProxyIsHeldToNoClientsShareOfConnectionsOrWorkersButEachPlayerIs) {
    std::mutex mutex;
    std::condition_variable changed;
    int holding = 0;
    bool released = false;
    routes["/hold"] = [&](const Request&) {
        std::unique_lock lock(mutex);
        ++holding;
        changed.notify_all();
        changed.wait_for(lock, 30s, [&] { return released; });
        return Reply{200, "held"};
    };
    proxies = {"127.0.0.5"};
    start({.perClient = 2});
    std::vector<std::future<Exchange>> held;
    // The second of 127.0.8.1's waits, holding its connection, until the first's answer is worked out.
    for (const std::string player :
         {"127.0.8.1", "127.0.8.1", "127.0.8.2", "127.0.8.3", "127.0.8.4", "127.0.8.5"}) {
        held.push_back(std::async(std::launch::async, [&, player] {
            return passedOn(trusting.get(), port, "127.0.0.5", forwardedFor(player), "/hold", "");
        }));
    }
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return holding == 5; })) << holding;
    }
    EXPECT_EQ(passedOn(trusting.get(), port, "127.0.0.5", forwardedFor("127.0.8.1"), "/hold", "").status, 429)
        << "a third connection for a player who may hold two";
    {
        const std::scoped_lock lock(mutex);
        released = true;
        changed.notify_all();
    }
    for (auto& each : held) {
        EXPECT_EQ(each.get().body, "held");
    }
}

// Requests that take turns wait for them without a worker, and one network's many take only its share.
TEST_F(Served, RequestsThatWaitForATurnHoldNoWorkerAndNetworksTakeTurns) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> order;
    bool released = false;
    routes["/turn"] = [&](const Request& request) {
        std::unique_lock lock(mutex);
        order.push_back(request.client);
        changed.notify_all();
        changed.wait_for(lock, 30s, [&] { return released; });
        return Reply{200, "turned"};
    };
    turns = {.paths = {"/turn"}, .atOnce = 1, .waiting = 40, .waitingFromANetwork = 30};
    start({.busyHeld = 0ms});
    const auto turn = [&](const std::string& from) {
        return std::async(std::launch::async, [&, from] {
            return post(trusting.get(), "127.0.0.1", port, "/turn", "", from, 40s);
        });
    };
    std::vector<std::future<std::optional<Exchange>>> waiting;
    waiting.push_back(turn("127.0.1.1"));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return !order.empty(); }));
    }
    // More than there are workers, from one network, and more than it may have waiting: those past its
    // places are answered busy at once, while the turn is still taken.
    for (int client = 1; client <= 35; ++client) {
        waiting.push_back(turn("127.0.2." + std::to_string(client)));
    }
    int busy = 0;
    const auto patience = std::chrono::steady_clock::now() + 10s;
    while (busy < 5 && std::chrono::steady_clock::now() < patience) {
        busy = static_cast<int>(std::ranges::count_if(
            waiting, [](const auto& each) { return each.wait_for(10ms) == std::future_status::ready; }));
    }
    EXPECT_EQ(busy, 5);
    const auto other = echo("o=1", "127.0.3.1");
    EXPECT_TRUE(other && other->status == 200) << "a request that takes no turn goes on beside them";
    waiting.push_back(turn("127.0.4.1"));
    std::this_thread::sleep_for(300ms);  // time for it to arrive
    {
        const std::scoped_lock lock(mutex);
        EXPECT_EQ(order.size(), 1U) << "one turn at once";
        released = true;
        changed.notify_all();
    }
    int turned = 0;
    for (auto& each : waiting) {
        const auto reply = each.get();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, reply->body == "turned" ? 200 : 503);
        turned += reply->body == "turned" ? 1 : 0;
    }
    EXPECT_EQ(turned, 32);
    const std::scoped_lock lock(mutex);
    const auto otherNetwork = std::ranges::find(order, "127.0.4.1");
    ASSERT_NE(otherNetwork, order.end());
    EXPECT_LE(otherNetwork - order.begin(), 3)
        << "the other network's one came after the 30, and goes second";
}

TEST_F(Served, EveryAddressListenedOnIsAnswered) {
    start({}, {"127.0.0.1", "127.0.0.2"});
    const auto anyCertificate = clientContext();
    for (const std::string address : {"127.0.0.2", "127.0.0.1", "127.0.0.2"}) {
        const auto answer = post(anyCertificate.get(), address, port, "/echo", "", "127.0.0.9");
        ASSERT_TRUE(answer) << address;
        EXPECT_THAT(answer->body, StartsWith("client=127.0.0.9&"));
    }
}

TEST_F(Served, AListenerMadeBeforeTheServerIsAnsweredAndOneThatCannotListenSaysWhy) {
    Listener early("127.0.0.1", 0);
    port = early.port();
    try {
        const Listener again("127.0.0.1", port);
        ADD_FAILURE() << "listened twice on one port";
    } catch (const ListenFailure& failure) {
        EXPECT_EQ(failure.error, EADDRINUSE);
        EXPECT_STREQ(
            failure.what(),
            ("cannot listen on 127.0.0.1 port " + std::to_string(port) + ": the port is in use").c_str());
    }
    start({}, {}, std::move(early));
    const auto answer = echo("early=1");
    ASSERT_TRUE(answer);
    EXPECT_THAT(answer->body, HasSubstr("body=early=1"));
}

// A client may send its greeting in many records, some time apart; the handshake goes on as each comes, in
// either version, each of which takes its costly steps at its own points.
// The rest of an exchange over a socket that the session's greeting went through: the handshake and a post
// to /echo, waiting at most a few seconds for each step. Closes the socket, and gives all that came back.
std::string echoOver(SSL* session, int socket) {
    fcntl(socket, F_SETFL, 0);
    const timeval patience{5, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    SSL_set_fd(session, socket);
    const std::string request = "POST /echo HTTP/1.1\r\nContent-Length: 3\r\n\r\na=1";
    std::string reply;
    if (SSL_do_handshake(session) == 1 &&
        SSL_write(session, request.data(), static_cast<int>(request.size())) > 0) {
        std::array<char, 4096> got{};
        for (int count = 0; (count = SSL_read(session, got.data(), got.size())) > 0;) {
            reply.append(got.data(), count);
        }
    }
    close(socket);
    return reply;
}

TEST_F(Served, AGreetingSentInRecordsOfAFewBytesIsAnswered) {
    std::array<Gate, 2> gates;
    std::atomic<std::size_t> round = 0;
    routes["/hold"] = [&](const Request& request) { return gates.at(round).route()(request); };
    start();
    for (const int version : {TLS1_3_VERSION, TLS1_2_VERSION}) {
        Gate& gate = gates.at(round);
        const std::unique_ptr<SSL, void (*)(SSL*)> session(SSL_new(trusting.get()), SSL_free);
        SSL_set_max_proto_version(session.get(), version);
        const std::string greeting = greetingOf(session.get());
        ASSERT_GT(greeting.size(), 5U);
        const int socket = connectTo("127.0.0.1", port, "127.0.0.2");
        std::vector<std::future<std::optional<Exchange>>> holding;
        for (std::size_t at = 5; at < greeting.size(); at += 40) {
            const std::string part = greeting.substr(at, 40);
            const std::string record = greeting.substr(0, 3) + static_cast<char>(part.size() >> 8) +
                                       static_cast<char>(part.size() & 0xff) + part;
            if (at + 40 >= greeting.size()) {
                // The last piece comes while every worker is held, from clients of a few workers each: the
                // costly answer that it completes waits for a worker, which the watching thread never takes.
                for (int request = 0; request < 40; ++request) {
                    holding.push_back(std::async(std::launch::async, [&, request] {
                        const std::string from = "127.0.9." + std::to_string(1 + request / 2);
                        return post(trusting.get(), "127.0.0.1", port, "/hold", "", from, 20s);
                    }));
                }
                ASSERT_TRUE(gate.reachedBy(16));
                std::this_thread::sleep_for(300ms);  // time for the rest to reach a worker, if there are more
            }
            ASSERT_EQ(send(socket, record.data(), record.size(), MSG_NOSIGNAL), std::ssize(record));
            std::this_thread::sleep_for(30ms);
        }
        pollfd answered{socket, POLLIN, 0};
        EXPECT_EQ(poll(&answered, 1, 300), 0) << "the greeting was answered without a worker";
        gate.let();
        for (auto& each : holding) {
            EXPECT_TRUE(each.get());
        }

        const std::string reply = echoOver(session.get(), socket);
        EXPECT_EQ(SSL_version(session.get()), version);
        EXPECT_THAT(reply, StartsWith("HTTP/1.1 200")) << version;
        EXPECT_THAT(reply, HasSubstr("body=a=1"));
        ++round;
    }
}

// More than the system lets the server's side of a connection and the client's hold together: twice the most
// that a sending buffer may grow to.
std::size_t moreThanBuffersHold() {
    std::ifstream sizes("/proc/sys/net/ipv4/tcp_wmem");
    std::size_t least = 0;
    std::size_t usual = 0;
    std::size_t most = 4 << 20;
    sizes >> least >> usual >> most;
    return 2 * std::max<std::size_t>(most, 4 << 20);
}

// A client that has sent a request. Its receiving buffer is small, though not so small that a segment of
// loopback's would not fit.
std::unique_ptr<TlsStream> asking(ssl_ctx_st* context, int port, const std::string& from,
                                  const std::string& path, const std::string& body) {
    const int socket = connectTo("127.0.0.1", port, from);
    const int small = 64 << 10;
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    auto stream = std::make_unique<TlsStream>(socket, context, false);
    stream->until(std::chrono::steady_clock::now() + 5s);
    const bool asked = stream->handshake() && stream->write("POST " + path + " HTTP/1.1\r\nContent-Length: " +
                                                            std::to_string(body.size()) + "\r\n\r\n" + body);
    return asked ? std::move(stream) : nullptr;
}

// Every worker busy at one client's requests would keep the others waiting.
TEST_F(Served, OneClientHasOnlyAFewWorkersAtOnce) {
    std::mutex mutex;
    std::condition_variable changed;
    int holding = 0;
    int mostAtOnce = 0;
    bool released = false;
    const Handler hold = [&](const Request&) {
        std::unique_lock lock(mutex);
        mostAtOnce = std::max(mostAtOnce, ++holding);
        changed.notify_all();
        changed.wait_for(lock, 30s, [&] { return released; });
        --holding;
        return Reply{200, "held"};
    };
    routes["/hold"] = hold;
    start();
    std::vector<std::future<std::optional<Exchange>>> held;
    for (int request = 0; request < 16; ++request) {
        held.push_back(std::async(std::launch::async, [&] {
            return post(trusting.get(), "127.0.0.1", port, "/hold", "", "127.0.0.2", 40s);
        }));
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return holding > 0; }));
    }
    std::this_thread::sleep_for(300ms);  // time for more of them to reach a worker, if they could

    const auto other = echo("o=1", "127.0.0.3");
    EXPECT_TRUE(other) << "another client is answered while the first holds its workers";
    {
        const std::scoped_lock lock(mutex);
        EXPECT_LE(mostAtOnce, 4);
        released = true;
        changed.notify_all();
    }
    for (auto& each : held) {
        const auto reply = each.get();
        EXPECT_TRUE(reply && reply->body == "held") << "the client's other requests are answered in turn";
    }
}

TEST_F(Served, AnAnswerThatIsNotReadIsCutAtItsDeadline) {
    const std::string big(moreThanBuffersHold(), 'b');
    routes["/big"] = [&](const Request&) { return Reply{200, big}; };
    start({.reply = 300ms});
    const auto unread = asking(trusting.get(), port, "127.0.0.2", "/big", "");
    ASSERT_TRUE(unread);
    std::this_thread::sleep_for(1s);
    const auto answer = echo("a=1", "127.0.0.3");
    EXPECT_TRUE(answer && answer->status == 200);

    // What the server had handed to the system before the deadline still comes, and then the end.
    std::string reply;
    const auto reading = std::chrono::steady_clock::now();
    unread->until(reading + 10s);
    while (unread->read(reply)) {
    }
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200"));
    EXPECT_LT(reply.size(), big.size());
    EXPECT_LT(std::chrono::steady_clock::now() - reading, 8s) << "the server let the connection go";
}

// Answers more than the sockets' buffers hold, so that what a client does not read stays with the server.
Reply bigAnswer(const Request&) {
    return {200, std::string(moreThanBuffersHold(), 'b')};
}

// An answer of which the sockets' buffers hold less than an eighth, so that what its client owes, which
// falls by what they take, is most of it.
std::size_t hugeSize() {
    return 4 * moreThanBuffersHold();
}
Reply hugeAnswer(const Request&) {
    return {200, std::string(hugeSize(), 'h')};
}
// What a client may owe to have room for `answers` huge answers unread, and not one more, however much of
// each the buffers hold.
std::size_t roomFor(std::size_t answers) {
    return (answers - 1) * hugeSize() + hugeSize() / 2;
}

// A client that has asked for a big answer, and read its first bytes, and reads no more, so that the server
// holds the rest for it and its next requests wait until it reads.
std::unique_ptr<TlsStream> leavingUnread(ssl_ctx_st* context, int port, const std::string& from) {
    auto stream = asking(context, port, from, "/big", "");
    std::string got;
    for (int tries = 0; stream && got.empty() && tries < 500; ++tries) {
        stream->readNow(got);
        std::this_thread::sleep_for(10ms);
    }
    // The worker that wrote them counts the rest as unread a moment after.
    std::this_thread::sleep_for(200ms);
    return got.empty() ? nullptr : std::move(stream);
}

// A client that leaves a big answer unread, and then `count` requests of its that wait for it to read: the
// first stream, then the waiting ones; nothing if one of them could not be sent.
std::vector<std::unique_ptr<TlsStream>> behindUnread(ssl_ctx_st* context, int port, int count) {
    std::vector<std::unique_ptr<TlsStream>> streams;
    streams.push_back(leavingUnread(context, port, "127.0.0.2"));
    for (int request = 0; request < count && streams.back(); ++request) {
        streams.push_back(asking(context, port, "127.0.0.2", "/echo", "w=1"));
    }
    return std::ranges::all_of(streams, [](const auto& each) { return each != nullptr; })
               ? std::move(streams)
               : std::vector<std::unique_ptr<TlsStream>>();
}

// Whether the server still holds the connection, and has not answered on it.
bool heldUnanswered(TlsStream& stream) {
    std::string got;
    return stream.readNow(got) == TlsStream::Progress::waiting && got.empty();
}

// Reads until the server ends the connection, or a few seconds after `asked`: nothing should come first.
void expectCutUnanswered(TlsStream& stream, std::chrono::steady_clock::time_point asked) {
    std::string reply;
    stream.until(asked + 6s);
    while (stream.read(reply)) {
    }
    EXPECT_EQ(reply, "");
    EXPECT_NE(SSL_get_shutdown(stream.session()) & SSL_RECEIVED_SHUTDOWN, 0) << "cut by the server";
}

TEST_F(Served, RequestsThatWaitForTheirClientToReadAreCutAtTheirDeadline) {
    routes["/big"] = bigAnswer;
    start({.firstByte = 1s, .request = 1500ms, .reply = 30s});
    const auto streams = behindUnread(trusting.get(), port, 3);
    ASSERT_EQ(streams.size(), 4U);
    const auto asked = std::chrono::steady_clock::now();
    for (const auto& each : std::span(streams).subspan(1)) {
        expectCutUnanswered(*each, asked);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 4s);
}

// One client's requests that wait for it to read fill every place there is, the sessions or all the
// connections; they hold no more sessions than there are, and a player is let in beside them.
TEST_F(Served, RequestsThatWaitForTheirClientToReadKeepTheirPlacesAndAreCutToMakeRoom) {
    routes["/big"] = bigAnswer;
    start({.firstByte = 1s, .request = 20s, .reply = 30s, .connections = 12, .sessions = 4});
    const auto unread = leavingUnread(trusting.get(), port, "127.0.0.2");
    ASSERT_TRUE(unread);
    std::vector<std::future<std::unique_ptr<TlsStream>>> asked;
    for (int request = 0; request < 11; ++request) {
        asked.push_back(std::async(
            std::launch::async, [&] { return asking(trusting.get(), port, "127.0.0.2", "/echo", "w=1"); }));
    }
    std::vector<std::unique_ptr<TlsStream>> waiting;
    for (auto& each : asked) {
        if (auto stream = each.get()) {
            waiting.push_back(std::move(stream));
        }
    }
    std::this_thread::sleep_for(300ms);
    const auto held = std::ranges::count_if(waiting, [](const auto& each) { return heldUnanswered(*each); });
    EXPECT_GE(held, 1);
    EXPECT_LE(held, 4) << "of " << waiting.size() << " that had a session";

    const auto player = post(trusting.get(), "127.0.0.1", port, "/echo", "p=1", "127.0.0.9", 3s);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->status, 200);
}

TEST_F(Served, ARequestThatWaitsForItsClientToReadIsLetGoOnceTheClientCloses) {
    routes["/big"] = bigAnswer;
    // No connection can be cut for two seconds, so only the closed ones can make room.
    start({.firstByte = 10s, .request = 20s, .reply = 30s, .connections = 4});
    auto streams = behindUnread(trusting.get(), port, 3);
    ASSERT_EQ(streams.size(), 4U);
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(std::ranges::all_of(std::span(streams).subspan(1),
                                    [](const auto& each) { return heldUnanswered(*each); }));
    streams.resize(1);

    const auto player = post(trusting.get(), "127.0.0.1", port, "/echo", "p=1", "127.0.0.9", 1500ms);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->status, 200);
}

// Ends the stream's connection at once, as a client that resets it does: what it has not read is thrown away.
void reset(std::unique_ptr<TlsStream> stream) {
    const linger now{1, 0};
    setsockopt(SSL_get_fd(stream->session()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
}

// Whether the first bytes of an answer come to the stream within `patience`.
bool answerBegins(TlsStream& stream, std::chrono::milliseconds patience) {
    std::string got;
    for (const auto end = std::chrono::steady_clock::now() + patience;
         got.empty() && stream.readNow(got) == TlsStream::Progress::waiting &&
         std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(10ms);
    }
    return !got.empty();
}

// Only the answers that are being written as their client reads count toward what it owes; one that its
// client reset while a worker worked it out was never counted, and takes nothing off the others.
TEST_F(Served, AnAnswerResetWhileOnAWorkerTakesNothingOffWhatItsClientOwes) {
    Gate gate;
    routes["/big"] = hugeAnswer;
    routes["/held"] = gate.route(hugeAnswer({}));
    start({.reply = 30s, .unreadPerClient = roomFor(3)});
    std::vector<std::unique_ptr<TlsStream>> unread;
    unread.push_back(leavingUnread(trusting.get(), port, "127.0.0.2"));
    auto resetting = asking(trusting.get(), port, "127.0.0.2", "/held", "");
    ASSERT_TRUE(resetting && gate.reachedBy(1));
    reset(std::move(resetting));
    std::this_thread::sleep_for(100ms);
    gate.let();
    std::this_thread::sleep_for(300ms);  // for the worker to find that it cannot write
    for (int more = 0; more < 2; ++more) {
        unread.push_back(leavingUnread(trusting.get(), port, "127.0.0.2"));
    }
    ASSERT_TRUE(std::ranges::all_of(unread, [](const auto& each) { return each != nullptr; }));
    const auto fourth = asking(trusting.get(), port, "127.0.0.2", "/big", "");
    ASSERT_TRUE(fourth);
    EXPECT_FALSE(answerBegins(*fourth, 1s)) << "three big answers unread are all that the client may owe";
    unread.pop_back();
    EXPECT_TRUE(answerBegins(*fourth, 5s)) << "it goes on once the client has closed one";
}

// Sends a client's greeting in records of a few bytes, a moment apart, then shakes hands and posts to /echo
// over the same socket: all that comes back.
std::string trickledEcho(ssl_ctx_st* context, int port, const std::string& from) {
    const std::unique_ptr<SSL, void (*)(SSL*)> session(SSL_new(context), SSL_free);
    const std::string greeting = greetingOf(session.get());
    const int socket = connectTo("127.0.0.1", port, from);
    for (std::size_t at = 5; at < greeting.size() && socket >= 0; at += 40) {
        const std::string part = greeting.substr(at, 40);
        const std::string record = greeting.substr(0, 3) + static_cast<char>(part.size() >> 8) +
                                   static_cast<char>(part.size() & 0xff) + part;
        send(socket, record.data(), record.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(10ms);
    }
    return socket >= 0 ? echoOver(session.get(), socket) : "";
}

// Many connections of a few clients, each doing at random what clients do. While they run, no client has
// more big answers begun and left unread than it may owe, as an answer counts toward it from when a worker
// takes it; once all have gone, the server holds nothing for anyone.
TEST_F(Served, WhateverItsClientsDoTheServerGivesBackAllThatTheyHeld) {
    constexpr int clients = 3;
    constexpr int connectionsAtOnce = 4;  // for each client
    constexpr int actions = 8;            // on each of those
    constexpr int allowance = 2;          // big answers that a client may leave unread
    // Each answer takes a moment to work out, in which its client may reset it.
    routes["/big"] = [](const Request& request) {
        std::this_thread::sleep_for(20ms);
        return hugeAnswer(request);
    };
    routes["/turn"] = [](const Request&) {
        std::this_thread::sleep_for(20ms);
        return Reply{200, "turned"};
    };
    turns = {.paths = {"/turn"}, .atOnce = 1, .waiting = 6, .waitingFromANetwork = 3};
    // No request is cut at its deadline meanwhile, so that an answer begun and unread stays so.
    start({.firstByte = 3s, .request = 60s, .reply = 60s, .unreadPerClient = roomFor(allowance)});
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::array<std::atomic<int>, clients> unread{};
    std::array<std::atomic<int>, clients> mostUnread{};
    std::atomic<bool> running = true;
    std::atomic<std::size_t> mostTurns = 0;
    std::jthread looking([&] {
        while (running) {
            mostTurns = std::max<std::size_t>(mostTurns, server->holding().turns);
            std::this_thread::sleep_for(1ms);
        }
    });
    std::vector<std::jthread> connections;
    for (int client = 0; client < clients; ++client) {
        for (int each = 0; each < connectionsAtOnce; ++each) {
            connections.emplace_back([&, client, each] {
                std::mt19937 random(seed + client * connectionsAtOnce + each);
                const auto chance = [&](int upTo) { return static_cast<int>(random() % upTo); };
                const std::string from = "127.0.5." + std::to_string(client + 1);
                std::vector<std::unique_ptr<TlsStream>> leftUnread;
                for (int action = 0; action < actions; ++action) {
                    // Most often what holds answers unread, or wipes one out.
                    constexpr std::array kinds{0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 4, 5, 5};
                    switch (kinds.at(chance(kinds.size()))) {
                        case 0:  // reads its answer whole, as it may after waiting for the client to read
                            post(trusting.get(), "127.0.0.1", port, "/big", "", from, 3s);
                            break;
                        case 1:  // leaves it unread once it has begun
                            if (auto stream = asking(trusting.get(), port, from, "/big", "");
                                stream && answerBegins(*stream, 3s)) {
                                leftUnread.push_back(std::move(stream));
                                mostUnread[client] = std::max(mostUnread[client].load(), ++unread[client]);
                            }
                            break;
                        case 2:  // resets it while it is worked out or written
                            if (auto stream = asking(trusting.get(), port, from, "/big", "")) {
                                std::this_thread::sleep_for(std::chrono::milliseconds(chance(20)));
                                reset(std::move(stream));
                            }
                            break;
                        case 3:  // closes while in line for a turn, or while its turn is taken
                            if (auto stream = asking(trusting.get(), port, from, "/turn", "")) {
                                std::this_thread::sleep_for(std::chrono::milliseconds(chance(60)));
                            }
                            break;
                        case 4: {  // closes in the middle of the handshake, or before the server has answered
                            const std::unique_ptr<SSL, void (*)(SSL*)> session(SSL_new(trusting.get()),
                                                                               SSL_free);
                            const std::string greeting = greetingOf(session.get());
                            const int socket = connectTo("127.0.0.1", port, from);
                            send(socket, greeting.data(), greeting.size() - chance(2) * 10, MSG_NOSIGNAL);
                            std::this_thread::sleep_for(std::chrono::milliseconds(chance(20)));
                            close(socket);
                            break;
                        }
                        default:
                            trickledEcho(trusting.get(), port, from);
                    }
                    if (!leftUnread.empty() && chance(3) == 0) {
                        leftUnread.erase(leftUnread.begin() + chance(static_cast<int>(leftUnread.size())));
                        --unread[client];
                    }
                }
                unread[client] -= static_cast<int>(leftUnread.size());
            });
        }
    }
    connections.clear();
    running = false;
    looking.join();
    for (int client = 0; client < clients; ++client) {
        EXPECT_LE(mostUnread[client], allowance) << "client " << client;
    }
    EXPECT_LE(mostTurns, 1U);
    HttpsServer::Holding held = server->holding();
    for (const auto end = std::chrono::steady_clock::now() + 5s;
         held.connections > 0 && std::chrono::steady_clock::now() < end; held = server->holding()) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(held.connections, 0U);
    EXPECT_EQ(held.sessions, 0U);
    EXPECT_EQ(held.answering, 0U);
    EXPECT_EQ(held.turns, 0U);
    EXPECT_EQ(held.owed, 0U);
    EXPECT_EQ(held.clients, 0U);
    const auto answer = echo("after=1", "127.0.5.1");
    EXPECT_TRUE(answer && answer->status == 200) << "each client is answered as before";
}

// A non-loopback address of this machine, of the family, or nothing.
std::optional<std::string> ownAddress(int family) {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    for (const ifaddrs* each = all; each != nullptr && !found; each = each->ifa_next) {
        std::array<char, INET6_ADDRSTRLEN> text{};
        const auto* place = each->ifa_addr;
        if (place == nullptr || place->sa_family != family || (each->ifa_flags & IFF_LOOPBACK) != 0 ||
            (family == AF_INET6 &&
             IN6_IS_ADDR_LINKLOCAL(&reinterpret_cast<const sockaddr_in6*>(place)->sin6_addr))) {
            continue;
        }
        const void* bytes =
            family == AF_INET
                ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(place)->sin_addr)
                : &reinterpret_cast<const sockaddr_in6*>(place)->sin6_addr;
        if (inet_ntop(family, bytes, text.data(), text.size()) != nullptr) {
            found = text.data();
        }
    }
    freeifaddrs(all);
    return found;
}

// The server's program, running until the end of the test, and the first line it printed.
struct RunningServer {
    explicit RunningServer(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), MAROVELLE_SERVER);
        std::vector<char*> line;
        for (std::string& argument : arguments) {
            line.push_back(argument.data());
        }
        line.push_back(nullptr);
        int out[2];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (pipe(out) == 0) {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
            if (posix_spawn(&process, line[0], &actions, nullptr, line.data(), environ) != 0) {
                process = 0;
            }
            close(out[1]);
            for (char byte = 0; process != 0 && read(out[0], &byte, 1) == 1 && byte != '\n';) {
                said += byte;
            }
            close(out[0]);
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningServer() {
        if (process != 0) {
            kill(process, SIGTERM);
            waitpid(process, nullptr, 0);
        }
    }
    pid_t process = 0;
    std::string said;
};

// A record stored before the server refused what the game never sends may make an answer of megabytes.
TEST_F(Served, ClientsThatDoNotReadTheirAnswersHoldNoWorker) {
    const std::filesystem::path data = folder / "unread";
    std::filesystem::create_directories(data);
    const std::string name(moreThanBuffersHold(), 'n');
    {
        const Archive archive(data / "archive.sqlite");
        Database::Statement(Database(data / "archive.sqlite"),
                            "INSERT INTO records VALUES ('character', '123456789', 'o', '', ?)")
            .with({"namex=" + name})
            .next();
    }
    const RunningServer running({"--data", data.string(), "--port", "0"});
    const int serverPort = std::stoi(running.said.substr(running.said.rfind(':') + 1));
    const auto anyCertificate = clientContext();
    std::vector<std::unique_ptr<TlsStream>> unread;
    for (int client = 0; client < 16; ++client) {
        unread.push_back(asking(anyCertificate.get(), serverPort, "127.0.0.3", "/tolvenrik/importdravel.php",
                                "systemCall=checkLogin&accountx=123456789"));
        ASSERT_TRUE(unread.back());
    }
    // Before, every worker waited to write one of these until the reply's deadline, 20 s.
    const auto login = post(anyCertificate.get(), "127.0.0.1", serverPort, "/tolvenrik/dravellogin.php",
                            "systemCall=checkLogin&accountx=987654321&passx=x", "127.0.0.4", 10s);
    ASSERT_TRUE(login);
    EXPECT_THAT(login->body, StartsWith("systemResult=3"));

    // The client may leave only so much unread at once. Each of these answers is more than that, so only the
    // one or two that its workers took before they knew it have begun, and the rest wait, holding no worker.
    std::this_thread::sleep_for(500ms);
    std::vector<std::string> got(unread.size());
    std::size_t begun = 0;
    for (std::size_t each = 0; each < unread.size(); ++each) {
        unread[each]->readNow(got[each]);
        begun += got[each].empty() ? 0 : 1;
    }
    EXPECT_GE(begun, 1);
    EXPECT_LE(begun, 2);

    // Read as they come, one after another, every answer comes whole, though the socket takes only a part of
    // one at once.
    std::vector<bool> over(unread.size(), false);
    const auto patience = std::chrono::steady_clock::now() + 60s;
    while (std::ranges::find(over, false) != over.end() && std::chrono::steady_clock::now() < patience) {
        for (std::size_t each = 0; each < unread.size(); ++each) {
            if (!over[each] && unread[each]->readNow(got[each]) == TlsStream::Progress::failed) {
                over[each] = true;
            }
        }
        std::this_thread::sleep_for(1ms);
    }
    const std::string body = "systemResult=2&xnamex=" + name;
    for (const std::string& whole : got) {
        EXPECT_TRUE(whole.starts_with("HTTP/1.1 200"));
        EXPECT_EQ(whole.find("\r\n\r\n") + 4 + body.size(), whole.size());
        EXPECT_TRUE(whole.ends_with(body));
    }
}

// The server behind a proxy of its own on loopback: each player is held back by what that player has done.
TEST_F(Served, BehindAProxyEachPlayerHasTheirOwnLoginWaitsAndWrites) {
    const std::filesystem::path data = folder / "proxied";
    const RunningServer running({"--data", data.string(), "--port", "0", "--proxy", "127.0.0.5"});
    const int serverPort = std::stoi(running.said.substr(running.said.rfind(':') + 1));
    const auto anyCertificate = clientContext();
    const auto send = [&](const std::string& from, const std::string& player, const std::string& path,
                          const std::string& body) {
        return passedOn(anyCertificate.get(), serverPort, from, player.empty() ? "" : forwardedFor(player),
                        path, body);
    };
    const std::string registerPath = "/tolvenrik/dravelregister.php";
    const std::string loginPath = "/tolvenrik/dravellogin.php";
    const std::string login = "systemCall=checkLogin&accountx=987654321&passx=";
    ASSERT_EQ(
        send("127.0.0.5", "127.0.8.1", registerPath, "accountx=987654321&passx=right&secretid=S&namex1=A")
            .status,
        200);

    // Past five failures a player must wait before the next try is checked, even with the right password.
    for (int guess = 0; guess < 7; ++guess) {
        EXPECT_THAT(send("127.0.0.5", "127.0.8.2", loginPath, login + "wrong").body,
                    StartsWith("systemResult=3"));
    }
    EXPECT_THAT(send("127.0.0.5", "127.0.8.2", loginPath, login + "right").body,
                StartsWith("systemResult=3"));
    EXPECT_THAT(send("127.0.0.5", "127.0.8.3", loginPath, login + "right").body, StartsWith("systemResult=2"))
        << "another player behind the same proxy is let in";
    EXPECT_EQ(send("127.0.0.5", "", loginPath, login + "right").status, 400);

    // More uploads than one player may make: from as many players behind the proxy, each in a network of
    // their own, and from one client that is no proxy and names another player in each.
    const auto upload = [&](const std::string& from, const std::string& player, int code) {
        return std::async(std::launch::async, [&, from, player, code] {
            const std::string number = std::to_string(code);
            return send(from, player, "/tolvenrik/exportdravel.php",
                        "accountx=" + number + "&secretid=S" + number + "&namex=W")
                .status;
        });
    };
    std::vector<std::future<int>> proxied;
    std::vector<std::future<int>> direct;
    for (int player = 1; player <= 45; ++player) {
        proxied.push_back(upload("127.0.0.5", "127.0." + std::to_string(player) + ".10", 300000000 + player));
    }
    // Fewer than its network may have waiting at once.
    for (int player = 1; player <= 31; ++player) {
        direct.push_back(upload("127.0.0.6", "127.0." + std::to_string(player) + ".11", 400000000 + player));
    }
    for (auto& each : proxied) {
        EXPECT_EQ(each.get(), 200);
    }
    std::map<int, int> statuses;
    for (auto& each : direct) {
        ++statuses[each.get()];
    }
    EXPECT_EQ(statuses, (std::map<int, int>{{200, 30}, {429, 1}}))
        << "a client that is no proxy is held back by its own address, whatever it writes";
    EXPECT_THAT(
        send("127.0.0.6", "", "/tolvenrik/importdravel.php", "systemCall=checkLogin&accountx=300000045").body,
        StartsWith("systemResult=2&xnamex=W"));
}

TEST_F(Served, AServerOnAnAddressOfTheNetworkAnswersOnLoopbackToo) {
    bool tried = false;
    for (const int family : {AF_INET, AF_INET6}) {
        const auto address = ownAddress(family);
        if (!address) {
            continue;
        }
        tried = true;
        const std::string data = (folder / ("network-" + std::to_string(family))).string();
        const RunningServer running({"--data", data, "--port", "0", "--listen", *address});
        const std::string& said = running.said;
        const std::string port = said.substr(said.rfind(':') + 1);
        const std::string shown = family == AF_INET6 ? "[" + *address + "]" : *address;
        ASSERT_THAT(said, StartsWith("Listening on " + shown + ":" + port + ", 127.0.0.1:" + port));
        std::vector<std::string> loopbacks{"127.0.0.1"};
        if (said.ends_with(", [::1]:" + port)) {
            loopbacks.emplace_back("::1");
        }
        for (const std::string& loopback : loopbacks) {
            const auto answer =
                post(clientContext().get(), loopback, std::stoi(port), "/tolvenrik/dravellogin.php", "", "");
            EXPECT_TRUE(answer) << loopback;
        }
    }
    if (!tried) {
        GTEST_SKIP() << "this machine has no address but loopback";
    }
}

// Posts to /turn from `from` on a thread of its own.
std::future<std::optional<Exchange>> turnFrom(ssl_ctx_st* context, int port, const std::string& from) {
    return std::async(std::launch::async,
                      [=] { return post(context, "127.0.0.1", port, "/turn", "", from, 40s); });
}

// Requests in line for a turn whose clients close leave their places at once, and never take a turn.
TEST_F(Served, ARequestInLineForATurnIsLetGoOnceItsClientClosesAndTakesNoTurn) {
    Gate gate;
    routes["/turn"] = gate.route();
    turns = {.paths = {"/turn"}, .atOnce = 1, .waiting = 10, .waitingFromANetwork = 3};
    start({.firstByte = 10s, .request = 20s});
    auto first = turnFrom(trusting.get(), port, "127.0.1.1");
    ASSERT_TRUE(gate.reachedBy(1));
    std::vector<std::unique_ptr<TlsStream>> leaving;
    for (int client = 1; client <= 3; ++client) {
        leaving.push_back(asking(trusting.get(), port, "127.0.2." + std::to_string(client), "/turn", ""));
        ASSERT_TRUE(leaving.back());
    }
    std::this_thread::sleep_for(300ms);  // time for them to arrive, and take every place of their network
    leaving.clear();
    std::this_thread::sleep_for(300ms);
    std::vector<std::future<std::optional<Exchange>>> after;
    for (int client = 11; client <= 13; ++client) {
        after.push_back(turnFrom(trusting.get(), port, "127.0.2." + std::to_string(client)));
    }
    std::this_thread::sleep_for(300ms);
    const auto reached = gate.let();
    EXPECT_EQ(reached.size(), 1U);
    EXPECT_TRUE(first.get());
    for (auto& each : after) {
        const auto reply = each.get();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << "the places of those that left are free";
    }
    EXPECT_THAT(gate.reached,
                testing::UnorderedElementsAre("127.0.1.1", "127.0.2.11", "127.0.2.12", "127.0.2.13"));
}

// Reads all that comes until the server ends the stream, or for a few seconds.
std::string rest(TlsStream& stream) {
    std::string reply;
    stream.until(std::chrono::steady_clock::now() + 5s);
    while (stream.read(reply)) {
    }
    return reply;
}

// A client may shut its sending side once its request is whole, as HTTP/1.1 allows, and read on: it is
// answered, whether its request goes to a worker at once or waits in line for a turn. One that closes
// whole while in line, having read all that it was sent, so that only the end of its stream tells the
// server, still takes no turn.
TEST_F(Served, AClientThatShutsItsSendingSideOnceItsRequestIsWholeIsAnswered) {
    Gate gate;
    routes["/turn"] = gate.route();
    turns = {.paths = {"/turn"}, .atOnce = 1};
    start();
    auto first = turnFrom(trusting.get(), port, "127.0.1.1");
    ASSERT_TRUE(gate.reachedBy(1));
    // Sends all of a request but its last byte, and takes what the server sent after the handshake, so that
    // nothing is left unread.
    const auto asked = [&](const std::string& path, const std::string& from) {
        auto stream = std::make_unique<TlsStream>(connectTo("127.0.0.1", port, from), trusting.get(), false);
        stream->until(std::chrono::steady_clock::now() + 5s);
        const bool sent =
            stream->handshake() && stream->write("POST " + path + " HTTP/1.1\r\nContent-Length: 3\r\n\r\na=");
        std::this_thread::sleep_for(100ms);
        std::string nothing;
        EXPECT_TRUE(sent && stream->readNow(nothing) == TlsStream::Progress::waiting && nothing.empty());
        return stream;
    };
    auto echoing = asked("/echo", "127.0.3.1");
    auto waiting = asked("/turn", "127.0.3.2");
    auto leaving = asked("/turn", "127.0.3.3");
    ASSERT_TRUE(echoing && waiting && leaving);
    for (const auto* shutting : {&echoing, &waiting, &leaving}) {
        ASSERT_TRUE((*shutting)->write("1"));
    }
    for (const auto* shutting : {&echoing, &waiting}) {
        shutdown(SSL_get_fd((*shutting)->session()), SHUT_WR);
    }
    leaving.reset();
    std::this_thread::sleep_for(300ms);

    EXPECT_THAT(rest(*echoing), AllOf(StartsWith("HTTP/1.1 200"), HasSubstr("client=127.0.3.1&body=a=1")));
    const auto reached = gate.let();
    EXPECT_TRUE(first.get());
    EXPECT_THAT(rest(*waiting), AllOf(StartsWith("HTTP/1.1 200"), HasSubstr("turned")));
    EXPECT_THAT(gate.reached, testing::ElementsAre("127.0.1.1", "127.0.3.2"));
}

// A client whose handshake is made through memory, so that what it has to say once its side of the handshake
// is done (its last flight, if it speaks last, and its request, perhaps with the end of its session) reaches
// the server in one write, as one segment, with the end of its sending if it shuts its side.
struct InOneWrite {
    InOneWrite(ssl_ctx_st* context, int port, const std::string& from, int version,
               SSL_SESSION* resumed = nullptr)
        : session(SSL_new(context), SSL_free), socket(connectTo("127.0.0.1", port, from)) {
        SSL_set_max_proto_version(session.get(), version);
        if (resumed != nullptr) {
            SSL_set_session(session.get(), resumed);
        }
        toServer = BIO_new(BIO_s_mem());
        fromServer = BIO_new(BIO_s_mem());
        SSL_set_bio(session.get(), fromServer, toServer);
        SSL_set_connect_state(session.get());
        for (int step = 0; step < 20; ++step) {
            if (SSL_do_handshake(session.get()) == 1) {
                return;
            }
            send(said());
            if (!receive(5s)) {
                break;
            }
        }
        session.reset();
    }
    // Says the end of the session, unsent, so that the session may be resumed.
    ~InOneWrite() {
        if (session) {
            SSL_shutdown(session.get());
        }
        close(socket);
    }

    // Sends all that the session has to say, with `request` and, if `ending`, the end of the session, in one
    // write; then shuts the sending side if `shutting`, or closes whole if `closing`.
    void say(const std::string& request, bool ending, bool shutting, bool closing = false) {
        SSL_write(session.get(), request.data(), static_cast<int>(request.size()));
        if (ending) {
            SSL_shutdown(session.get());
        }
        send(said());
        if (shutting) {
            shutdown(socket, SHUT_WR);
        }
        if (closing) {
            close(socket);
            socket = -1;
        }
    }
    // All that comes until the server closes, or for a few seconds; "reset" if the server resets it.
    std::string reply() {
        std::string text;
        std::array<char, 16 << 10> bytes{};
        while (receive(5s)) {
            for (int count = 0; (count = SSL_read(session.get(), bytes.data(), bytes.size())) > 0;) {
                text.append(bytes.data(), count);
            }
        }
        return reset ? text + "reset" : text;
    }

    // What the session has to say and has not sent, which it hands over.
    std::string said() {
        char* bytes = nullptr;
        const long size = BIO_get_mem_data(toServer, &bytes);
        std::string text(bytes, std::max(size, 0L));
        BIO_reset(toServer);
        return text;
    }
    void send(const std::string& bytes) const {
        ASSERT_EQ(::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), std::ssize(bytes));
    }
    bool receive(std::chrono::milliseconds patience) {
        pollfd wait{socket, POLLIN, 0};
        std::array<char, 16 << 10> bytes{};
        const auto count = poll(&wait, 1, static_cast<int>(patience.count())) == 1
                               ? recv(socket, bytes.data(), bytes.size(), MSG_DONTWAIT)
                               : -1;
        reset = reset || (count < 0 && errno == ECONNRESET);
        if (count > 0) {
            BIO_write(fromServer, bytes.data(), static_cast<int>(count));
        }
        return count > 0;
    }

    std::unique_ptr<SSL, void (*)(SSL*)> session;
    int socket;
    BIO* toServer = nullptr;
    BIO* fromServer = nullptr;
    bool reset = false;
};

std::string posted(const std::string& path, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Beside the test, until it ends: clients that send heads too big and read their refusals, and clients
// that reset their handshakes once the server has begun to answer their greetings.
struct Crowd {
    Crowd(ssl_ctx_st* context, int port) {
        for (int each = 0; each < 4; ++each) {
            threads.emplace_back([=, this](const std::stop_token& stop) {
                for (int round = 0; !stop.stop_requested(); ++round) {
                    const std::string from = "127.0.8." + std::to_string(1 + (each * 50 + round) % 250);
                    TlsStream stream(connectTo("127.0.0.1", port, from), context, false);
                    stream.until(std::chrono::steady_clock::now() + 2s);
                    std::string refusal;
                    if (stream.handshake() && stream.write("POST /echo HTTP/1.1\r\nX-Long: " +
                                                           std::string(20 << 10, 'x') + "\r\n")) {
                        while (stream.read(refusal)) {
                        }
                    }
                }
            });
            threads.emplace_back([=](const std::stop_token& stop) {
                for (int round = 0; !stop.stop_requested(); ++round) {
                    const std::unique_ptr<SSL, void (*)(SSL*)> session(SSL_new(context), SSL_free);
                    const std::string greeting = greetingOf(session.get());
                    const std::string from = "127.0.7." + std::to_string(1 + (each * 50 + round) % 250);
                    const int socket = connectTo("127.0.0.1", port, from);
                    ::send(socket, greeting.data(), greeting.size(), MSG_NOSIGNAL);
                    pollfd answered{socket, POLLIN, 0};
                    poll(&answered, 1, 200);
                    const linger now{1, 0};
                    setsockopt(socket, SOL_SOCKET, SO_LINGER, &now, sizeof now);
                    close(socket);
                }
            });
        }
    }
    std::vector<std::jthread> threads;
};

// A client's last flight of the handshake may come with its request and the end of its sending, in one
// segment: in TLS 1.3, and in TLS 1.2 when a session is resumed, the client speaks last. What came before its
// close is read first, and it is answered, whether its request goes to a worker or waits for a turn, alone
// or beside a crowd that resets its handshakes and sends heads too big.
TEST_F(Served, AClientWhoseLastFlightComesWithItsRequestAndItsCloseIsAnswered) {
    routes["/turn"] = [](const Request&) { return Reply{200, "turned"}; };
    turns = {.paths = {"/turn"}, .atOnce = 1};
    start();
    // A session that a TLS 1.2 client resumes.
    SSL_SESSION* resumable = nullptr;
    {
        InOneWrite first(trusting.get(), port, "127.0.3.9", TLS1_2_VERSION);
        ASSERT_TRUE(first.session);
        first.say(posted("/echo", "a=0"), false, false);
        EXPECT_THAT(first.reply(), StartsWith("HTTP/1.1 200"));
        SSL_shutdown(first.session.get());  // which keeps the session open to be resumed
        resumable = SSL_get1_session(first.session.get());
    }
    const std::unique_ptr<SSL_SESSION, void (*)(SSL_SESSION*)> kept(resumable, SSL_SESSION_free);
    ASSERT_NE(resumable, nullptr);
    int asked = 0;
    for (const bool crowded : {false, true}) {
        std::optional<Crowd> crowd;
        if (crowded) {
            crowd.emplace(trusting.get(), port);
            std::this_thread::sleep_for(300ms);
        }
        for (const int version : {TLS1_3_VERSION, TLS1_2_VERSION}) {
            for (const std::string path : {"/echo", "/turn"}) {
                SCOPED_TRACE(path + " over " + (version == TLS1_3_VERSION ? "TLS 1.3" : "resumed TLS 1.2") +
                             (crowded ? " beside a crowd" : ""));
                for (int client = 0; client < 5; ++client) {
                    InOneWrite one(trusting.get(), port, "127.0.3." + std::to_string(10 + asked++), version,
                                   version == TLS1_2_VERSION ? resumable : nullptr);
                    ASSERT_TRUE(one.session);
                    EXPECT_TRUE(version == TLS1_3_VERSION || SSL_session_reused(one.session.get()));
                    ASSERT_GT(BIO_ctrl_pending(one.toServer), 0U) << "the client's last flight waits";
                    one.say(posted(path, "a=1"), false, true);
                    EXPECT_THAT(one.reply(), AllOf(StartsWith("HTTP/1.1 200"),
                                                   HasSubstr(path == "/echo" ? "body=a=1" : "turned")));
                }
            }
        }
    }
}

// Holds every one of the server's workers at the gate's route, /hold, from clients of a worker each.
std::vector<std::future<std::optional<Exchange>>> holdEveryWorker(Served& served, Gate& gate) {
    std::vector<std::future<std::optional<Exchange>>> holding;
    for (int request = 0; request < 16; ++request) {
        holding.push_back(std::async(std::launch::async, [&served, request] {
            return post(served.trusting.get(), "127.0.0.1", served.port, "/hold", "",
                        "127.0.9." + std::to_string(1 + request), 20s);
        }));
    }
    EXPECT_TRUE(gate.reachedBy(16));
    return holding;
}

// Before TLS 1.3 the end of a session closes the connection both ways, and its client throws away what it is
// sent after it: a request that comes with it, or whose client says it while the request waits for a worker
// or in line for a turn, is let go, and runs no route. In TLS 1.3 it shuts only the client's sending side,
// and the request is answered.
TEST_F(Served, ARequestWhoseClientEndsItsSessionBeforeTLS13RunsNoRoute) {
    std::atomic<int> ran = 0;
    const Handler counted = [&](const Request&) {
        ++ran;
        return Reply{200, "counted"};
    };
    Gate gate;
    routes["/hold"] = gate.route();
    routes["/count"] = counted;
    routes["/turn"] = counted;
    turns = {.paths = {"/turn"}, .atOnce = 1};
    start();
    // Whether the server let the connection go, saying the end of its session, with no answer.
    const auto letGo = [](InOneWrite& client) {
        return client.reply().empty() &&
               (SSL_get_shutdown(client.session.get()) & SSL_RECEIVED_SHUTDOWN) != 0;
    };
    for (const std::string path : {"/count", "/turn"}) {
        InOneWrite withIt(trusting.get(), port, "127.0.3.1", TLS1_2_VERSION);
        ASSERT_TRUE(withIt.session);
        withIt.say(posted(path, "a=1"), true, false);
        EXPECT_TRUE(letGo(withIt)) << path;
    }
    EXPECT_EQ(ran, 0);

    // With every worker held, a request waits for one, holding the turn or not, and the next waits in line.
    std::vector<std::unique_ptr<InOneWrite>> waiting;
    for (int client = 2; client <= 4; ++client) {
        waiting.push_back(std::make_unique<InOneWrite>(trusting.get(), port,
                                                       "127.0.3." + std::to_string(client), TLS1_2_VERSION));
        ASSERT_TRUE(waiting.back()->session);
    }
    InOneWrite later(trusting.get(), port, "127.0.3.9", TLS1_3_VERSION);
    ASSERT_TRUE(later.session);
    auto holding = holdEveryWorker(*this, gate);
    for (std::size_t at = 0; at < waiting.size(); ++at) {
        waiting[at]->say(posted(at == 0 ? "/count" : "/turn", "a=1"), false, false);
        std::this_thread::sleep_for(100ms);
    }
    for (auto& each : waiting) {
        each->say("", true, false);
    }
    later.say(posted("/turn", "a=1"), true, true);
    std::this_thread::sleep_for(300ms);
    gate.let();
    for (auto& each : holding) {
        EXPECT_TRUE(each.get());
    }
    for (auto& each : waiting) {
        EXPECT_TRUE(letGo(*each));
    }
    EXPECT_THAT(later.reply(), AllOf(StartsWith("HTTP/1.1 200"), HasSubstr("counted")))
        << "in TLS 1.3 it is answered";
    EXPECT_EQ(ran, 1) << "only the request over TLS 1.3 ran its route";
}

// As the server stops, a complete request that still waits for its answer, in line for a turn or for a
// worker, is answered busy, as a held busy answer is, rather than closed with nothing; a request that a
// worker is answering is answered.
TEST_F(Served, RequestsStillWaitingAsTheServerStopsAreAnsweredBusy) {
    std::atomic<int> ran = 0;
    Gate gate;
    routes["/hold"] = gate.route();
    routes["/turn"] = [&](const Request&) {
        ++ran;
        return Reply{200, "turned"};
    };
    turns = {.paths = {"/turn"}, .atOnce = 1};
    start({.busyHeld = 2s});
    InOneWrite forAWorker(trusting.get(), port, "127.0.2.1", TLS1_3_VERSION);
    InOneWrite inLine(trusting.get(), port, "127.0.2.2", TLS1_3_VERSION);
    ASSERT_TRUE(forAWorker.session && inLine.session);
    auto holding = holdEveryWorker(*this, gate);
    forAWorker.say(posted("/turn", ""), false, false);
    std::this_thread::sleep_for(100ms);
    inLine.say(posted("/turn", ""), false, false);
    std::this_thread::sleep_for(300ms);
    server->stop();
    EXPECT_THAT(inLine.reply(), AllOf(StartsWith("HTTP/1.1 503"), HasSubstr("Retry-After: 2\r\n")))
        << "answered as the server stops, while the workers are still held";
    gate.let();
    for (auto& each : holding) {
        const auto reply = each.get();
        EXPECT_TRUE(reply && reply->status == 200);
    }
    EXPECT_THAT(forAWorker.reply(), AllOf(StartsWith("HTTP/1.1 503"), HasSubstr("Retry-After: 2\r\n")));
    EXPECT_EQ(ran, 0);
}

// A request whose head is too big is refused by its head, while its client may be sending still: the
// client reads the refusal whole, however much more it goes on to send, rather than a reset.
TEST_F(Served, AClientThatGoesOnSendingAfterAHeadTooBigReadsItsRefusalWhole) {
    start();
    for (int client = 1; client <= 4; ++client) {
        TlsStream stream(connectTo("127.0.0.1", port, "127.0.4." + std::to_string(client)), trusting.get(),
                         false);
        stream.until(std::chrono::steady_clock::now() + 5s);
        ASSERT_TRUE(stream.handshake());
        EXPECT_TRUE(stream.write("POST /echo HTTP/1.1\r\nX-Long: " + std::string(1 << 20, 'x')))
            << "what it sent after its refusal was taken";
        EXPECT_THAT(rest(stream), StartsWith("HTTP/1.1 431 ")) << "client " << client;
    }
}

// The owner is told, as the server stops, of the requests answered busy since the last line, which no later
// line would tell of.
TEST_F(Served, TheRequestsAnsweredBusySinceTheLastLineAreToldAsTheServerStops) {
    Gate gate;
    routes["/turn"] = gate.route();
    turns = {.paths = {"/turn"}, .atOnce = 1, .waiting = 1, .waitingFromANetwork = 1};
    start({.request = 20s, .busyHeld = 100ms});
    auto first = turnFrom(trusting.get(), port, "127.0.1.1");
    ASSERT_TRUE(gate.reachedBy(1));
    auto inLine = turnFrom(trusting.get(), port, "127.0.2.1");
    std::this_thread::sleep_for(200ms);
    const auto busy = [&] {
        const auto reply = post(trusting.get(), "127.0.0.1", port, "/turn", "", "127.0.2.2");
        EXPECT_TRUE(reply && reply->status == 503);
    };
    busy();
    const auto toldOnce = [&] {
        const std::scoped_lock lock(toldMutex);
        return told.size() == 1;
    };
    for (int waited = 0; waited < 100 && !toldOnce(); ++waited) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(toldOnce()) << "the first is told at once";
    busy();
    busy();
    gate.let();
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(inLine.get());
    server->stop();
    serving.join();
    server.reset();
    ASSERT_EQ(told.size(), 2U);
    EXPECT_THAT(told[1], HasSubstr("answered 2 requests for one busy (503) since the last such line"));
}

// A busy answer still held when the server stops is written then, so that what the owner is told of it as
// the server stops is what its client was told.
TEST_F(Served, ABusyAnswerHeldAsTheServerStopsIsWrittenThen) {
    Gate gate;
    routes["/turn"] = gate.route();
    turns = {.paths = {"/turn"}, .atOnce = 1, .waiting = 1, .waitingFromANetwork = 1};
    start({.request = 20s, .busyHeld = 15s});
    auto first = turnFrom(trusting.get(), port, "127.0.1.1");
    ASSERT_TRUE(gate.reachedBy(1));
    auto inLine = turnFrom(trusting.get(), port, "127.0.2.1");
    std::this_thread::sleep_for(200ms);
    auto busy = std::async(std::launch::async,
                           [&] { return post(trusting.get(), "127.0.0.1", port, "/turn", "", "127.0.2.2"); });
    std::this_thread::sleep_for(300ms);
    gate.let();
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(inLine.get());
    server->stop();
    serving.join();
    server.reset();
    const auto reply = busy.get();
    EXPECT_TRUE(reply && reply->status == 503) << "the held busy answer was never written";
    ASSERT_FALSE(told.empty());
    EXPECT_THAT(told.back(), HasSubstr("answered 1 requests for one busy (503) so far"));
}

// Serves with one turn, which a request from 127.0.1.1 takes and the gate holds, and with `request` (a
// second and a half unless given) for a request; gives a request from 127.0.2.1 that waits in line behind it.
std::unique_ptr<TlsStream> inLineBehind(Served& served, Gate& gate,
                                        std::future<std::optional<Exchange>>& first,
                                        const Reply& reply = {200, "turned"},
                                        std::chrono::milliseconds request = 1500ms) {
    served.routes["/turn"] = gate.route(reply);
    served.turns = {.paths = {"/turn"}, .atOnce = 1};
    served.start({.firstByte = 1s, .request = request, .reply = 30s});
    first = turnFrom(served.trusting.get(), served.port, "127.0.1.1");
    return gate.reachedBy(1) ? asking(served.trusting.get(), served.port, "127.0.2.1", "/turn", "") : nullptr;
}

// A request still in line at its deadline is answered busy then, and the turn that comes free after it goes
// to no one: were it still in line, it would take that turn and be answered.
TEST_F(Served, ARequestInLineForATurnIsCutAtTheRequestsDeadline) {
    Gate gate;
    std::future<std::optional<Exchange>> first;
    const auto waiting = inLineBehind(*this, gate, first);
    ASSERT_TRUE(waiting);
    const auto asked = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2500ms);  // a second past its deadline, which the server looks at ten times
    gate.let();
    EXPECT_TRUE(first.get());
    std::string reply;
    waiting->until(asked + 6s);
    while (waiting->read(reply)) {
    }
    EXPECT_THAT(reply, StartsWith("HTTP/1.1 503"));
    std::this_thread::sleep_for(100ms);
    const std::scoped_lock lock(gate.mutex);
    EXPECT_EQ(gate.reached.size(), 1U) << "the cut request took no turn";
}

// A request whose turn would come after its deadline, by those ahead of it and how long a turn has taken, is
// answered busy at once rather than kept until its deadline, and the owner is told that the line is
// overloaded.
TEST_F(Served, ARequestWhoseTurnWouldComeAfterItsDeadlineIsAnsweredBusyAtOnce) {
    routes["/turn"] = [](const Request&) {
        std::this_thread::sleep_for(600ms);
        return Reply{200, "turned"};
    };
    turns = {.paths = {"/turn"}, .atOnce = 1};
    start({.firstByte = 1s, .request = 3s, .busyHeld = 0ms});
    const auto measured = turnFrom(trusting.get(), port, "127.0.10.1").get();
    ASSERT_TRUE(measured && measured->status == 200);
    std::mutex mutex;
    std::vector<int> statuses;  // in the order they came, 0 for none
    std::vector<std::jthread> asking;
    for (int network = 11; network <= 18; ++network) {
        asking.emplace_back([&, network] {
            const auto reply = post(trusting.get(), "127.0.0.1", port, "/turn", "",
                                    "127.0." + std::to_string(network) + ".1", 10s);
            const std::scoped_lock lock(mutex);
            statuses.push_back(reply ? reply->status : 0);
        });
        std::this_thread::sleep_for(20ms);
    }
    asking.clear();
    EXPECT_THAT(statuses, testing::Each(testing::AnyOf(200, 503))) << "each is answered";
    const auto firstTurned = std::ranges::find(statuses, 200);
    EXPECT_GE(std::count(statuses.begin(), firstTurned, 503), 2) << "answered busy before any had its turn";
    const std::scoped_lock lock(toldMutex);
    const auto overloaded = std::ranges::count_if(
        told, [](const std::string& line) { return line.starts_with("the line for a turn is overloaded"); });
    EXPECT_EQ(overloaded, 1) << "a line a minute at most";
    EXPECT_THAT(told, testing::Contains(HasSubstr("as their turn would have come after their deadline")));
}

// A turn once held longer than a request may wait does not shut the line: a request that finds a turn free
// and no one ahead cannot be served sooner, so it has that turn, which is measured anew.
TEST_F(Served, AfterATurnLongerThanARequestsDeadlineARequestThatFindsATurnFreeIsAnswered) {
    Gate gate;
    routes["/turn"] = gate.route();
    turns = {.paths = {"/turn"}, .atOnce = 1};
    start({.firstByte = 1s, .request = 1500ms, .reply = 30s});
    auto first = turnFrom(trusting.get(), port, "127.0.1.1");
    ASSERT_TRUE(gate.reachedBy(1));
    std::this_thread::sleep_for(2s);
    gate.let();
    ASSERT_TRUE(first.get());
    for (int network = 2; network <= 3; ++network) {
        const auto reply = turnFrom(trusting.get(), port, "127.0." + std::to_string(network) + ".1").get();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << "the turn is free, and the line empty";
    }
}

// When every place in line is taken, a newcomer from a network with nothing waiting takes the place of one
// from the network with most, which is answered busy.
TEST_F(Served, AFullLineMakesRoomForANewcomerFromAnotherNetwork) {
    Gate gate;
    routes["/turn"] = gate.route();
    turns = {.paths = {"/turn"}, .atOnce = 1, .waiting = 4, .waitingFromANetwork = 4};
    start({.busyHeld = 0ms});
    auto first = turnFrom(trusting.get(), port, "127.0.1.1");
    ASSERT_TRUE(gate.reachedBy(1));
    std::vector<std::future<std::optional<Exchange>>> crowd;
    for (int client = 1; client <= 4; ++client) {
        crowd.push_back(turnFrom(trusting.get(), port, "127.0.2." + std::to_string(client)));
    }
    std::this_thread::sleep_for(300ms);
    auto newcomer = turnFrom(trusting.get(), port, "127.0.3.1");
    const auto patience = std::chrono::steady_clock::now() + 5s;
    const auto ready = [&] {
        return std::ranges::count_if(
            crowd, [](const auto& each) { return each.wait_for(0s) == std::future_status::ready; });
    };
    while (ready() == 0 && std::chrono::steady_clock::now() < patience) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(ready(), 1) << "one of the crowd gives way while the turn is still taken";
    gate.let();
    EXPECT_TRUE(first.get());
    const auto reply = newcomer.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    int busy = 0;
    for (auto& each : crowd) {
        const auto answer = each.get();
        ASSERT_TRUE(answer);
        busy += answer->status == 503 ? 1 : 0;
    }
    EXPECT_EQ(busy, 1);
    const auto newcomerAt = std::ranges::find(gate.reached, "127.0.3.1") - gate.reached.begin();
    EXPECT_EQ(newcomerAt, 2) << "the networks take turns, the newcomer's after the crowd's that came first";
}

// A request that waited in line, let go before its deadline, has until that deadline to be written, and not a
// whole reply's time more. The turn before it, held a second, leaves it time for one as long.
TEST_F(Served, ARequestLetGoFromTheLineKeepsItsDeadline) {
    Gate gate;
    std::future<std::optional<Exchange>> first;
    const auto waiting = inLineBehind(*this, gate, first, bigAnswer({}), 3s);
    ASSERT_TRUE(waiting);
    const auto asked = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(1s);
    gate.let();
    EXPECT_TRUE(first.get());
    std::this_thread::sleep_for(asked + 4500ms - std::chrono::steady_clock::now());

    std::string reply;
    const auto reading = std::chrono::steady_clock::now();
    waiting->until(reading + 10s);
    while (waiting->read(reply)) {
    }
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200"));
    EXPECT_LT(reply.size(), bigAnswer({}).body.size()) << "cut at the request's deadline";
    EXPECT_LT(std::chrono::steady_clock::now() - reading, 8s);
}

// With turns of a set length, requests from a few networks with several each, and then from a network more
// every tenth of a second, each of which takes turns before the others' later ones: each is answered, served
// or busy, within the game's patience, and none is served after the server's deadline, which leaves a margin
// for the way there and back, as the game would have stopped waiting and never have learnt what the server
// did with it.
TEST_F(Served, WithTurnsOfASetLengthNothingIsAnsweredAfterTheGamesPatience) {
    constexpr auto turn = 1500ms;
    const auto deadline = Patience{}.request;
    EXPECT_EQ(deadline + answerMargin, replyPatience);
    routes["/turn"] = [&](const Request&) {
        std::this_thread::sleep_for(turn);
        return Reply{200, "turned"};
    };
    turns = {.paths = {"/turn"}, .atOnce = 1};
    start();
    const auto measured = turnFrom(trusting.get(), port, "127.0.10.1").get();
    ASSERT_TRUE(measured && measured->status == 200);
    struct Answer {
        int status = 0;
        std::chrono::steady_clock::duration took;
    };
    std::mutex mutex;
    std::vector<Answer> answers;
    std::vector<std::jthread> asking;
    for (int each = 0; each < 40; ++each) {
        const std::string from =
            each < 16 ? "127.0." + std::to_string(20 + each / 4) + "." + std::to_string(1 + each)
                      : "127." + std::to_string(1 + each % 3) + "." + std::to_string(each) + ".1";
        asking.emplace_back([&, from] {
            const auto asked = std::chrono::steady_clock::now();
            const auto reply = post(trusting.get(), "127.0.0.1", port, "/turn", "", from, 30s);
            const std::scoped_lock lock(mutex);
            answers.push_back({reply ? reply->status : 0, std::chrono::steady_clock::now() - asked});
        });
        std::this_thread::sleep_for(each < 16 ? 0ms : 100ms);
    }
    asking.clear();
    int served = 0;
    for (const auto& [status, took] : answers) {
        EXPECT_THAT(status, testing::AnyOf(200, 503));
        EXPECT_LT(took, replyPatience) << "answered within the game's patience";
        if (status == 200) {
            ++served;
            EXPECT_LT(took, deadline + turn / 4) << "served by its deadline";
        }
    }
    EXPECT_GT(served, 2);
    EXPECT_LT(served, 40) << "the line was overloaded";
}

// A busy answer is held until its request has been open for a while, so that a client that tries again as
// soon as it is answered comes back only so often, each time costing a handshake; its player is still told
// that the server is busy, and well within the game's patience.
TEST_F(Served, ABusyAnswerIsHeldAWhileSoThatItsClientComesBackOnlySoOften) {
    Gate gate;
    routes["/turn"] = gate.route();
    turns = {.paths = {"/turn"}, .atOnce = 1, .waiting = 1, .waitingFromANetwork = 1};
    constexpr auto held = 1500ms;
    start({.busyHeld = held});
    auto first = turnFrom(trusting.get(), port, "127.0.1.1");
    ASSERT_TRUE(gate.reachedBy(1));
    auto second = turnFrom(trusting.get(), port, "127.0.2.1");
    std::this_thread::sleep_for(300ms);  // time for it to take the line's one place
    const auto asked = std::chrono::steady_clock::now();
    const auto busy = exchange("POST /turn HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "127.0.3.1");
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_THAT(busy, StartsWith("HTTP/1.1 503"));
    // The network's next handshakes wait as long as the answer was held, which is what it is told.
    EXPECT_THAT(busy, HasSubstr("\r\nRetry-After: 2\r\n"));
    EXPECT_GE(took, held);
    EXPECT_LT(took, Patience{}.request);
    gate.let();
    for (auto* each : {&first, &second}) {
        const auto reply = each->get();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
}

// A network just answered busy has its next connections wait before their handshake, for as long as a busy
// answer is held, so that a client that closes at once and connects again costs no handshake; one that waits
// is told that the server is busy still, and other networks are not held.
TEST_F(Served, ANetworkJustAnsweredBusyHasItsNextHandshakesWait) {
    Gate gate;
    routes["/turn"] = gate.route();
    turns = {.paths = {"/turn"}, .atOnce = 1, .waiting = 1, .waitingFromANetwork = 1};
    start({.busyHeld = 4s});
    auto first = turnFrom(trusting.get(), port, "127.0.1.1");
    ASSERT_TRUE(gate.reachedBy(1));
    auto second = turnFrom(trusting.get(), port, "127.0.2.1");
    std::this_thread::sleep_for(300ms);  // time for it to take the line's one place
    auto busy = turnFrom(trusting.get(), port, "127.0.3.1");
    std::this_thread::sleep_for(300ms);  // time for it to be found busy
    const auto handshaken = [&](const std::string& from) {
        TlsStream stream(connectTo("127.0.0.1", port, from), trusting.get(), false);
        stream.until(std::chrono::steady_clock::now() + 1s);
        return stream.handshake();
    };
    EXPECT_FALSE(handshaken("127.0.3.2"));
    EXPECT_TRUE(handshaken("127.0.4.1"));
    const auto waited = post(trusting.get(), "127.0.0.1", port, "/turn", "", "127.0.3.3", 10s);
    ASSERT_TRUE(waited);
    EXPECT_EQ(waited->status, 503);
    const auto answered = busy.get();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 503);
    gate.let();
    for (auto* each : {&first, &second}) {
        const auto reply = each->get();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
}

// A busy answer held while its client waits may be cut to make room when every session is taken; its client
// is told that the server is busy all the same, and not left with nothing.
TEST_F(Served, ABusyAnswerCutToMakeRoomIsStillAnsweredBusy) {
    Gate gate;
    routes["/turn"] = gate.route();
    turns = {.paths = {"/turn"}, .atOnce = 1, .waiting = 1, .waitingFromANetwork = 1};
    start({.firstByte = 1s, .busyHeld = 10s, .sessions = 1});  // in line or in turn holds none
    auto first = turnFrom(trusting.get(), port, "127.0.1.1");
    ASSERT_TRUE(gate.reachedBy(1));
    auto second = turnFrom(trusting.get(), port, "127.0.2.1");
    std::this_thread::sleep_for(300ms);  // time for it to take the line's one place
    auto busy = turnFrom(trusting.get(), port, "127.0.3.1");
    std::this_thread::sleep_for(500ms);  // held long enough to be cut
    EXPECT_TRUE(echo("", "127.0.4.1"));
    ASSERT_EQ(busy.wait_for(5s), std::future_status::ready) << "it was answered when it was cut";
    const auto reply = busy.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
    gate.let();
    for (auto* each : {&first, &second}) {
        const auto answered = each->get();
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->status, 200);
    }
}

// The player sees only 400 when the proxy names nobody, so the owner is told why, once for each cause.
TEST_F(Served, ARequestThatTheProxyNamesNoPlayerInIsRefusedAndTheOwnerToldWhy) {
    proxies = {"127.0.0.1"};
    start();
    for (const std::string header : {"", "", "X-Forwarded-For: somebody\r\n", "X-Forwarded-For: 1.2.3\r\n"}) {
        EXPECT_THAT(exchange("POST /echo HTTP/1.1\r\n" + header + "Content-Length: 0\r\n\r\n"),
                    StartsWith("HTTP/1.1 400"))
            << header;
    }
    const std::scoped_lock lock(toldMutex);
    ASSERT_EQ(told.size(), 2U);
    EXPECT_THAT(told[0], HasSubstr("from the proxy at 127.0.0.1 with 400: it named no player, as it sent no "
                                   "X-Forwarded-For header"));
    EXPECT_THAT(told[1], HasSubstr("the last entry of its X-Forwarded-For header is not an address"));
    EXPECT_THAT(told[1], HasSubstr("proxy_set_header X-Forwarded-For $remote_addr;"));
}

// Over IPv6 a client is its /64, but the owner is told of a proxy by the address that it was given.
TEST_F(Served, TheOwnerIsToldOfAProxyByItsAddress) {
    std::optional<Listener> six;
    try {
        six.emplace("::1", 0);
    } catch (const ListenFailure&) {
        GTEST_SKIP() << "this machine has no IPv6 loopback";
    }
    proxies = {"::1"};
    start({}, {}, std::move(six));
    EXPECT_THAT(exchange("POST /echo HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "", "::1"),
                StartsWith("HTTP/1.1 400"));
    const std::scoped_lock lock(toldMutex);
    ASSERT_EQ(told.size(), 1U);
    EXPECT_THAT(told[0], HasSubstr("refused a request from the proxy at ::1 with 400"));
}

}  // namespace
}  // namespace marovelle
