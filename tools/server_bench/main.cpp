// marovelle-server-bench: starts the transfer server on loopback, with a data folder of its own, puts it
// under ordinary and hostile loads, and prints how it holds up as `name value` lines. Every connection goes
// to loopback, and each phase ends by itself within seconds.
//
// Each hostile client comes from an address of its own in 127.0.0.0/8, as from many computers, so that it
// is the server's capacity that is measured and not only its limits for a single client.

#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#include "tls_stream.h"

namespace marovelle {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* usage = R"(usage: marovelle-server-bench [--server PROGRAM]
Starts the transfer server (the one beside this program unless given) on 127.0.0.1 with a data folder of
its own, and prints figures as `name value` lines.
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

// A fresh source address for each call, as from another computer.
std::string freshAddress() {
    static std::atomic<unsigned> next = 0;
    const unsigned count = next++;
    return "127." + std::to_string(10 + count / (250 * 256) % 200) + "." + std::to_string(count / 250 % 256) +
           "." + std::to_string(1 + count % 250);
}

class Server {
public:
    explicit Server(const std::string& program) {
        char pattern[] = "/tmp/marovelle-server-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        int out[2];
        if (pipe(out) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
        process_ = fork();
        if (process_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(program.c_str(), program.c_str(), "--data", folder_.c_str(), "--port", "0", nullptr);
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
        return marovelle::post(context_.get(), loopback, port_, path, body, from, patience);
    }

    int port() const { return port_; }
    ssl_ctx_st* context() const { return context_.get(); }

private:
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

void run(const std::string& program) {
    const Server server(program);
    const std::string character =
        std::string("accountx=") + characterCode + "&secretid=BENCHSECRET&namex=Bench&haircolor=FFF0E2";
    const std::string account =
        std::string("accountx=") + accountNumber + "&passx=right&secretid=BENCHSECRET&o1=5";
    if (!server.post(exportPath, character, freshAddress()) ||
        !server.post(registerPath, account, freshAddress())) {
        throw std::runtime_error("the server does not answer");
    }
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

    {
        std::atomic<bool> stop = false;
        std::vector<std::jthread> holders;
        for (int holder = 0; holder < 2 * slowClients; ++holder) {
            holders.emplace_back(
                [&, holder] { holdSlowly(server, freshAddress(), holder < slowClients, stop); });
        }
        std::this_thread::sleep_for(1s);
        int failed = 0;
        const auto latencies = ordinaryLatencies(server, failed);
        stop = true;
        holders.clear();
        printLatencies("slow64x2_ordinary", latencies, failed);
    }

    {
        std::atomic<bool> stop = false;
        std::atomic<int> guesses = 0;
        std::vector<std::jthread> guessers;
        for (int guesser = 0; guesser < clients; ++guesser) {
            guessers.emplace_back([&, guesser] {
                for (int guess = 0; !stop; ++guess) {
                    const std::string body = std::string("systemCall=checkLogin&accountx=") + accountNumber +
                                             "&passx=" + std::to_string(guesser * 100000 + guess);
                    guesses += server.post(loginPath, body, freshAddress()) ? 1 : 0;
                }
            });
        }
        const auto start = Clock::now();
        int failed = 0;
        const auto latencies = ordinaryLatencies(server, failed);
        stop = true;
        guessers.clear();
        printLatencies("guessing8_import", latencies, failed);
        print("guessing8_guesses_per_s",
              guesses / std::chrono::duration<double>(Clock::now() - start).count());
    }

    // A login to a missing account should take as long as one with a wrong password.
    for (const auto& [name, number] :
         {std::pair("login_wrong", accountNumber), {"login_missing", "555555555"}}) {
        std::vector<double> times;
        for (int login = 0; login < 10; ++login) {
            const auto start = Clock::now();
            server.post(loginPath, std::string("systemCall=checkLogin&passx=wrong&accountx=") + number,
                        freshAddress());
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::ranges::sort(times);
        print(std::string(name) + "_median_ms", times[times.size() / 2]);
    }
}

}  // namespace
}  // namespace marovelle

int main(int count, char** arguments) {
    signal(SIGPIPE, SIG_IGN);
    std::string program =
        (std::filesystem::canonical("/proc/self/exe").parent_path() / "marovelle-server").string();
    if (count == 3 && std::string_view(arguments[1]) == "--server") {
        program = arguments[2];
    } else if (count != 1) {
        std::cerr << marovelle::usage;
        return 2;
    }
    try {
        marovelle::run(program);
    } catch (const std::exception& failure) {
        std::cerr << "marovelle-server-bench: " << failure.what() << '\n';
        return 1;
    }
}
