// What the server writes for its owner, when nothing reads its output for a while, and when its disk fills.

#include "owner_log.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <sstream>
#include <thread>

#include "tls_stream.h"

namespace marovelle {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;

constexpr int smallPipe = 4096;

// A pipe that holds only `smallPipe` bytes; nothing reads it until the test does.
struct SmallPipe {
    SmallPipe() {
        if (pipe2(ends.data(), O_CLOEXEC) != 0 || fcntl(ends[1], F_SETPIPE_SZ, smallPipe) < 0) {
            ADD_FAILURE() << "cannot make a small pipe";
        }
    }
    ~SmallPipe() {
        for (const int end : ends) {
            if (end >= 0) {
                close(end);
            }
        }
    }
    void closeEnd(int which) {
        close(ends[which]);
        ends[which] = -1;
    }
    // The next line to arrive, if one does by `deadline`.
    std::optional<std::string> readLine(std::chrono::steady_clock::time_point deadline) const {
        std::string line;
        for (char byte = 0; byte != '\n';) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{ends[0], POLLIN, 0};
            if (left <= 0ms || poll(&ready, 1, static_cast<int>(left.count())) != 1 ||
                read(ends[0], &byte, 1) != 1) {
                return std::nullopt;
            }
            line += byte == '\n' ? "" : std::string(1, byte);
        }
        return line;
    }
    // The lines that arrive until one matches `last`, or until `deadline`.
    std::vector<std::string> readUntil(const std::regex& last,
                                       std::chrono::steady_clock::time_point deadline) const {
        std::vector<std::string> lines;
        while (lines.empty() || !std::regex_search(lines.back(), last)) {
            auto line = readLine(deadline);
            if (!line) {
                break;
            }
            lines.push_back(std::move(*line));
        }
        return lines;
    }
    std::array<int, 2> ends = {-1, -1};
};

const std::regex droppedNote(
    "^marovelle-server: ([0-9,]+) lines? of the log (was|were) dropped, as nothing read (it|them)\\.$");
// The line that tells of lines that the output refused, with what it failed with.
std::regex refusedNote(const std::string& why = "No space left on device") {
    return std::regex(
        "^marovelle-server: ([0-9,]+) lines? of the log (was|were) dropped, as writing (it|them) failed: " +
        why + "\\.$");
}

std::size_t countIn(const std::smatch& note) {
    std::string digits = note[1];
    std::erase(digits, ',');
    return std::stoul(digits);
}

struct OwnerLogs : testing::Test {
    // A writer whose output's reader has gone must not end the program.
    static void SetUpTestSuite() { signal(SIGPIPE, SIG_IGN); }
};

// The lines come out in order, and where some went missing the count of them stands in their place: every
// line given is either read or counted. Beside it, a second log on the same pipe, as standard error often
// is, which has room for all its longer lines: each comes out whole, though the two writers wait on one pipe.
TEST_F(OwnerLogs, AnOutputThatNobodyReadsHoldsUpNoOneAndIsToldHowManyLinesItMissed) {
    SmallPipe output;
    // Full before either log begins, so that both writers wait on it from their first line.
    const std::string filling = std::string(63, '-') + "\n";
    for (int line = 0; line < smallPipe / 64; ++line) {
        ASSERT_EQ(::write(output.ends[1], filling.data(), filling.size()), 64);
    }
    // Made non-blocking by another program, as an output shared with one can be: the writers wait all the
    // same.
    fcntl(output.ends[1], F_SETFL, O_NONBLOCK);
    OwnerLog log(output.ends[1], 1024);
    OwnerLog beside(output.ends[1]);
    constexpr int given = 2000;
    constexpr int givenBeside = 20;
    const auto besideLine = [](int line) { return "beside " + std::to_string(line) + std::string(300, '.'); };
    auto giving = std::async(std::launch::async, [&] {
        for (int line = 0; line < givenBeside; ++line) {
            beside.write(besideLine(line));
        }
        for (int line = 0; line < given; ++line) {
            log.write("line " + std::to_string(line));
        }
    });
    const bool gaveAll = giving.wait_for(10s) == std::future_status::ready;
    EXPECT_TRUE(gaveAll) << "a line waited for the output";

    // Read until every line given is accounted for, and then once more, after the output has taken lines
    // again.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::size_t next = 0;
    int nextBeside = 0;
    std::size_t notes = 0;
    while (next < given || nextBeside < givenBeside) {
        const auto line = output.readLine(deadline);
        ASSERT_TRUE(line) << "lines from " << next << " on were neither written nor counted";
        std::smatch note;
        if (std::regex_match(*line, note, droppedNote)) {
            next += countIn(note);
            ++notes;
        } else if (*line + "\n" == filling) {
            continue;
        } else if (line->starts_with("beside ")) {
            ASSERT_EQ(*line, besideLine(nextBeside++));
        } else {
            ASSERT_EQ(*line, "line " + std::to_string(next++));
        }
    }
    EXPECT_EQ(next, given) << "no more were counted than went missing";
    EXPECT_GE(notes, 1U);
    log.write("after");
    EXPECT_EQ(output.readLine(deadline), "after");
}

TEST_F(OwnerLogs, TheEndWritesWhatTheOutputTakesAndWaitsOnlySoLongForOneThatNobodyReads) {
    {
        SmallPipe output;
        {
            OwnerLog log(output.ends[1]);
            for (int line = 0; line < 100; ++line) {
                log.write("line " + std::to_string(line));
            }
        }
        // Once the log has ended, everything that it was given is in the pipe.
        fcntl(output.ends[0], F_SETFL, O_NONBLOCK);
        std::string read(smallPipe, '\0');
        read.resize(
            static_cast<std::size_t>(std::max<ssize_t>(0, ::read(output.ends[0], read.data(), read.size()))));
        EXPECT_EQ(std::ranges::count(read, '\n'), 100);
        EXPECT_TRUE(read.ends_with("line 99\n"));
    }
    SmallPipe output;
    auto ending = std::async(std::launch::async, [&] {
        OwnerLog log(output.ends[1], OwnerLog::room, 200ms);
        for (int line = 0; line < 1000; ++line) {
            log.write("line " + std::to_string(line));
        }
    });
    EXPECT_EQ(ending.wait_for(10s), std::future_status::ready) << "the end waited on an output nobody reads";
    // What is left is still the writer's, which gives up once the output has gone; the end that it writes to
    // stays open for it, as standard output does.
    output.ends[1] = -1;
    output.closeEnd(0);
}

// A line longer than the queue's room, such as a long message of a failure, is cut to the room: dropped, it
// would be told as missing for want of a reader, though the output reads on.
TEST_F(OwnerLogs, ALineLongerThanTheQueueHoldsIsCutToItsRoom) {
    SmallPipe output;
    OwnerLog log(output.ends[1], 256);
    const std::string along = "failed: " + std::string(1000, 'x');
    log.write(along);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    const auto cut = output.readLine(deadline);
    ASSERT_TRUE(cut);
    EXPECT_FALSE(std::regex_match(*cut, droppedNote)) << *cut;
    EXPECT_LT(cut->size(), 256U);
    EXPECT_TRUE(cut->starts_with("failed: xxx")) << *cut;
    EXPECT_TRUE(cut->ends_with("…")) << *cut;
    log.write("after");
    EXPECT_EQ(output.readLine(deadline), "after");
}

// A disk of `bytes` that the test mounts in a folder of its own, as root can: small, so that it fills.
struct SmallDisk {
    explicit SmallDisk(std::size_t bytes) {
        std::string made = testing::TempDir() + "owner-log-disk-XXXXXX";
        if (mkdtemp(made.data()) == nullptr) {
            why = std::strerror(errno);
            return;
        }
        folder = made;
        mounted =
            mount("owner-log", made.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0;
        why = mounted ? "" : std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted) {
            umount2(folder.c_str(), MNT_DETACH);
        }
        if (!folder.empty()) {
            std::filesystem::remove(folder);
        }
    }
    // Takes all of the disk but `left` bytes.
    void fill(std::size_t left) const {
        std::ofstream(filler()) << std::string(std::filesystem::space(folder).available - left, '\0');
    }
    void empty() const { std::filesystem::remove(filler()); }
    std::filesystem::path filler() const { return folder / "filler"; }
    std::filesystem::path folder;
    bool mounted = false;
    std::string why;
};

std::string read(const std::filesystem::path& file) {
    std::ostringstream read;
    read << std::ifstream(file).rdbuf();
    return read.str();
}

// Two logs on one file, as standard output and standard error are with both sent to a log, on a disk that
// fills in the middle of a line. Once there is room again, every line in the file is whole, in its order, and
// those that are not there are counted, truthfully: the lines written and the counts told add up to the lines
// given. Before, the line that the disk cut was left torn, with the next cut into it, and the rest of its
// batch and the lines given while the disk was full were lost untold.
TEST_F(OwnerLogs, ALogWhoseDiskFillsLeavesEveryLineWholeOrCounted) {
    constexpr std::size_t page = 4096;
    SmallDisk disk(4 * page);
    if (!disk.mounted) {
        GTEST_SKIP() << "cannot mount a small disk here: " << disk.why;
    }
    const std::filesystem::path logged = disk.folder / "log";
    const int file = open(logged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    const int beside = dup(file);
    disk.fill(page);
    std::array<std::size_t, 2> given = {0, 0};
    // Lines of many lengths, each telling its own so that a torn one shows.
    const auto line = [](int log, std::size_t number) {
        return std::string(1, "ab"[log]) + " " + std::to_string(number) + " " +
               std::string(number % 13 + 20, '.');
    };
    {
        std::array logs = {std::make_unique<OwnerLog>(file), std::make_unique<OwnerLog>(beside)};
        // In runs that the queue holds, so that none is dropped for want of a reader.
        const auto give = [&](int log, std::size_t lines) {
            for (std::size_t run = 0; run < lines; run += 50) {
                for (std::size_t one = run; one < std::min(lines, run + 50); ++one) {
                    logs[log]->write(line(log, given[log]++));
                }
                logs[log]->finish();
            }
        };
        give(0, 400);
        const std::string cut = read(logged);
        ASSERT_EQ(cut.size(), page) << "the disk did not fill";
        ASSERT_NE(cut.back(), '\n') << "the disk did not fill in the middle of a line";
        give(1, 20);
        give(0, 30);
        disk.empty();
        // The log beside ends the line that the first one began, before its own.
        give(1, 50);
        give(0, 50);
        // Full again, and with room once more only as the logs end: what was lost is told all the same.
        disk.fill(0);
        give(0, 200);
        disk.empty();
    }
    close(beside);
    close(file);

    std::istringstream lines(read(logged));
    std::array<std::size_t, 2> next = {0, 0};
    std::size_t written = 0;
    std::size_t told = 0;
    std::size_t notes = 0;
    for (std::string one; std::getline(lines, one);) {
        std::smatch note;
        if (std::regex_match(one, note, refusedNote())) {
            told += countIn(note);
            ++notes;
            continue;
        }
        const int log = one.starts_with("b ") ? 1 : 0;
        const std::size_t number = std::strtoul(one.c_str() + 2, nullptr, 10);
        ASSERT_EQ(one, line(log, number)) << "a line that is not whole";
        ASSERT_GE(number, next[log]) << "out of order: " << one;
        next[log] = number + 1;
        ++written;
    }
    EXPECT_EQ(next[1], given[1]) << "the last lines beside are written";
    EXPECT_GE(notes, 3U) << "each log tells what it lost, and once more as it ends";
    EXPECT_TRUE(std::regex_search(lines.str(), std::regex("dropped, as writing them failed: No space left on "
                                                          "device\\.\n$")));
    EXPECT_EQ(written + told, given[0] + given[1]);
}

// A file whose size is held to a limit that the test moves a few bytes at a time, so that the output takes
// the rest of a line that it cut, and then the lines that tell of those that it refused, in pieces across
// many writes, each of which it refuses the rest of: every one of them ends whole, and the count is exact.
TEST_F(OwnerLogs, ALineThatTheOutputTakesAFewBytesAtATimeEndsWholeAndSoDoTheCounts) {
    const std::filesystem::path logged = testing::TempDir() + "owner-log-limited-" + std::to_string(getpid());
    const int file = open(logged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    // A write past the limit fails rather than ending the program.
    signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const auto limit = [&](rlim_t bytes) {
        rlimit to = unlimited;
        to.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &to);
    };
    const auto line = [](std::size_t number) {
        return "line " + std::to_string(number) + " " + std::string(number % 7 + 10, '.');
    };
    std::size_t given = 0;
    {
        OwnerLog log(file);
        limit(1000);
        while (given < 100) {
            log.write(line(given++));
        }
        log.finish();
        for (rlim_t bytes = 1000; bytes < 1400; bytes += 5) {
            limit(bytes);
            log.write(line(given++));
            log.finish();
        }
        setrlimit(RLIMIT_FSIZE, &unlimited);
        for (int more = 0; more < 20; ++more) {
            log.write(line(given++));
        }
    }
    setrlimit(RLIMIT_FSIZE, &unlimited);
    signal(SIGXFSZ, SIG_DFL);
    close(file);

    std::istringstream lines(read(logged));
    std::filesystem::remove(logged);
    std::size_t next = 0;
    std::size_t written = 0;
    std::size_t told = 0;
    std::size_t notes = 0;
    for (std::string one; std::getline(lines, one);) {
        std::smatch note;
        if (std::regex_match(one, note, refusedNote("File too large"))) {
            told += countIn(note);
            ++notes;
            continue;
        }
        const std::size_t number = std::strtoul(one.c_str() + 5, nullptr, 10);
        ASSERT_EQ(one, line(number)) << "a line that is not whole";
        ASSERT_GE(number, next) << "out of order: " << one;
        next = number + 1;
        ++written;
    }
    EXPECT_EQ(next, given) << "the last lines are written";
    EXPECT_GT(notes, 1U);
    EXPECT_EQ(written + told, given);
}

// Runs the program that `words` name, found on the path, with its files set by `files`; its process, or 0.
pid_t spawnWith(std::vector<std::string> words,
                const std::function<void(posix_spawn_file_actions_t&)>& files) {
    std::vector<char*> line;
    for (std::string& word : words) {
        line.push_back(word.data());
    }
    line.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    files(actions);
    pid_t process = 0;
    if (posix_spawnp(&process, line[0], &actions, nullptr, line.data(), environ) != 0) {
        process = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return process;
}

// Asks a server to stop, as the system does; whether it ended well within 10 s, or else was killed.
bool stopServer(pid_t process) {
    kill(process, SIGTERM);
    int status = 0;
    for (const auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until;) {
        if (waitpid(process, &status, WNOHANG) == process) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        std::this_thread::sleep_for(20ms);
    }
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
    return false;
}

// The server's program with its output and its errors on a small pipe, which the test reads only when told.
struct StalledServer {
    explicit StalledServer(const std::filesystem::path& data) {
        process =
            spawnWith({MAROVELLE_SERVER, "--data", data.string(), "--port", "0", "--proxy", "127.0.0.5"},
                      [&](posix_spawn_file_actions_t& actions) {
                          posix_spawn_file_actions_adddup2(&actions, output.ends[1], STDOUT_FILENO);
                          posix_spawn_file_actions_adddup2(&actions, output.ends[1], STDERR_FILENO);
                      });
        output.closeEnd(1);
        // The start's messages on standard error, and then where it listens.
        const auto started =
            output.readUntil(std::regex("^Listening on "), std::chrono::steady_clock::now() + 20s);
        if (process != 0 && !started.empty() && started.back().starts_with("Listening on ")) {
            const std::string& listening = started.back();
            const std::string first = listening.substr(0, listening.find(','));
            port = std::stoi(first.substr(first.rfind(':') + 1));
        }
    }
    ~StalledServer() {
        if (process != 0 && !stop()) {
            ADD_FAILURE() << "the server did not stop when asked";
        }
    }
    bool stop() { return stopServer(std::exchange(process, 0)); }
    SmallPipe output;
    pid_t process = 0;
    int port = 0;
};

// The server's program with no more open files than `files` allows, its errors on `errors` and nothing else
// open; how it ended, if it did within `wait`.
std::optional<int> runWithFiles(int files, const std::filesystem::path& data, int errors,
                                std::chrono::seconds wait) {
    const pid_t process =
        spawnWith({"prlimit", "--nofile=" + std::to_string(files) + ":" + std::to_string(files),
                   MAROVELLE_SERVER, "--data", data.string(), "--port", "0"},
                  [&](posix_spawn_file_actions_t& actions) {
                      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
                      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
                      posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
                      posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
                  });
    if (process == 0) {
        return std::nullopt;
    }
    for (const auto until = std::chrono::steady_clock::now() + wait;
         std::chrono::steady_clock::now() < until;) {
        int status = 0;
        if (waitpid(process, &status, WNOHANG) == process) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
    return std::nullopt;
}

// A server that fails once it listens tells why through its queue, and ends within the queue's patience
// though nobody reads it; written straight to that output, the message held the failed server there for
// good.
TEST_F(OwnerLogs, AServerThatFailsOnceItListensEndsThoughNobodyReadsWhy) {
    const std::filesystem::path data = testing::TempDir() + "owner-log-failing-" + std::to_string(getpid());
    // The fewest open files with which it listens and then cannot watch its connections, and what it writes
    // on its errors when they are read.
    const std::string failure = "marovelle-server: cannot watch connections\n";
    int files = 0;
    std::string told;
    for (int tried = 4; tried < 40 && files == 0; ++tried) {
        SmallPipe errors;
        const auto ended = runWithFiles(tried, data, errors.ends[1], 10s);
        errors.closeEnd(1);
        told.clear();
        for (const std::string& line :
             errors.readUntil(std::regex("$^"), std::chrono::steady_clock::now() + 1s)) {
            told += line + "\n";
        }
        if (!ended) {
            break;
        }
        files = told.ends_with(failure) ? tried : 0;
    }
    ASSERT_NE(files, 0) << "no number of open files let the server listen and then fail";
    // The same start again, with room in its errors for all of it but the last line.
    SmallPipe errors;
    const std::string filling(smallPipe - told.size() + 1, '-');
    ASSERT_EQ(::write(errors.ends[1], filling.data(), filling.size()), static_cast<ssize_t>(filling.size()));
    EXPECT_EQ(runWithFiles(files, data, errors.ends[1], 10s), 1) << "the failed server did not end";
    std::filesystem::remove_all(data);
}

// Before, the 133rd request waited for as long as nobody read the pipe: the workers wrote their lines before
// their answers, and the watch waited to tell the owner behind them.
TEST_F(OwnerLogs, AServerWhoseOutputNobodyReadsAnswersEveryoneAndSaysHowManyLinesWentMissing) {
    const std::filesystem::path data = testing::TempDir() + "owner-log-" + std::to_string(getpid());
    {
        StalledServer server(data);
        ASSERT_NE(server.port, 0) << "the server did not start";
        const auto anyCertificate = clientContext();
        const std::string importPath = "/tolvenrik/importdravel.php";
        // More than the pipe and the queue hold, at 32 bytes a line.
        const int imports = (smallPipe + 2 * static_cast<int>(OwnerLog::room)) / 32 + 100;
        for (int import = 0; import < imports; ++import) {
            const auto answer = post(anyCertificate.get(), "127.0.0.1", server.port, importPath,
                                     "systemCall=checkLogin&accountx=123456789");
            ASSERT_TRUE(answer && answer->status == 200) << "import " << import + 1 << " was not answered";
        }
        // The proxy's request that names no player is refused, and the watch tells the owner why.
        const auto unnamed =
            post(anyCertificate.get(), "127.0.0.1", server.port, importPath, "", "127.0.0.5");
        ASSERT_TRUE(unnamed);
        EXPECT_EQ(unnamed->status, 400);
        const auto login = post(anyCertificate.get(), "127.0.0.1", server.port, "/tolvenrik/dravellogin.php",
                                "systemCall=checkLogin&accountx=987654321&passx=x", "127.0.0.2");
        ASSERT_TRUE(login);
        EXPECT_THAT(login->body, testing::StartsWith("systemResult=3"));

        // Reading the pipe again, every answered request has its line or is counted among those dropped,
        // and what the watch told comes after them.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        const std::size_t requests = imports + 1;
        std::size_t answered = 0;
        std::size_t dropped = 0;
        bool told = false;
        while (answered + dropped < requests || !told) {
            const auto line = server.output.readLine(deadline);
            if (!line) {
                break;
            }
            std::smatch note;
            if (std::regex_match(*line, note, droppedNote)) {
                dropped += countIn(note);
            }
            answered += *line == importPath + " 200" || *line == "/tolvenrik/dravellogin.php 200" ? 1 : 0;
            told = told || line->starts_with(
                               "marovelle-server: refused a request from the proxy at 127.0.0.5 "
                               "with 400: it named no player");
        }
        EXPECT_GT(answered, 100U);
        EXPECT_GT(dropped, 0U);
        EXPECT_EQ(answered + dropped, requests) << "a line for every request answered";
        EXPECT_TRUE(told);

        // Stalled again, the server stops when asked within the queue's patience, and has written what the
        // pipe took.
        for (int import = 0; import < smallPipe / 32 + 10; ++import) {
            ASSERT_TRUE(post(anyCertificate.get(), "127.0.0.1", server.port, importPath,
                             "systemCall=checkLogin&accountx=123456789"));
        }
        EXPECT_TRUE(server.stop()) << "the stop waited on an output that nobody reads";
        EXPECT_EQ(server.output.readLine(std::chrono::steady_clock::now() + 10s), importPath + " 200");
    }
    std::filesystem::remove_all(data);
}

// The port that a server whose output goes to `logged` says it listens on, once it says so within 20 s; 0
// where it does not.
int portInLog(const std::filesystem::path& logged) {
    const std::regex listening("(^|\n)Listening on [^,\n]*:([0-9]+)");
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until;) {
        const std::string text = read(logged);
        if (std::smatch found; std::regex_search(text, found, listening)) {
            return std::stoi(found[2]);
        }
        std::this_thread::sleep_for(20ms);
    }
    return 0;
}

const char* const importPath = "/tolvenrik/importdravel.php";

// The server's program, after `before` (as a limit on it), with its output and its errors on `logged`,
// opened with `flags` besides for writing; and the port that it says it listens on, or 0 where it does not.
std::pair<pid_t, int> serveOnFile(std::vector<std::string> before, const std::filesystem::path& data,
                                  const std::filesystem::path& logged, int flags) {
    before.insert(before.end(), {MAROVELLE_SERVER, "--data", data.string(), "--port", "0"});
    const pid_t process = spawnWith(before, [&](posix_spawn_file_actions_t& actions) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logged.c_str(), O_WRONLY | flags, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    });
    const int port = process != 0 ? portInLog(logged) : 0;
    if (process != 0 && port == 0) {
        stopServer(process);
    }
    return {process, port};
}

// How many of `count` imports, one after another, the server on `port` answers.
int importsAnswered(int port, int count) {
    const auto anyCertificate = clientContext();
    int answered = 0;
    for (int import = 0; import < count; ++import) {
        const auto answer = post(anyCertificate.get(), "127.0.0.1", port, importPath,
                                 "systemCall=checkLogin&accountx=123456789");
        answered += answer && answer->status == 200 ? 1 : 0;
    }
    return answered;
}

// The server with its output and its errors on a log of a disk that fills as it serves, and then has room
// again: it answers every request, and each has its line, whole, or is counted in a line that says why.
TEST_F(OwnerLogs, AServerWhoseDiskFillsAnswersEveryoneAndCountsEveryLineThatItsLogCouldNotWrite) {
    SmallDisk disk(4 * 4096);
    if (!disk.mounted) {
        GTEST_SKIP() << "cannot mount a small disk here: " << disk.why;
    }
    const std::filesystem::path data =
        testing::TempDir() + "owner-log-disk-server-" + std::to_string(getpid());
    const std::filesystem::path logged = disk.folder / "log";
    const auto [process, port] = serveOnFile({}, data, logged, O_CREAT | O_TRUNC);
    ASSERT_NE(port, 0) << "the server did not start";
    disk.fill(0);
    // More than the rest of the log's page holds, then more once the disk has room again.
    constexpr int whileFull = 200;
    constexpr int after = 20;
    EXPECT_EQ(importsAnswered(port, whileFull), whileFull);
    disk.empty();
    EXPECT_EQ(importsAnswered(port, after), after);
    EXPECT_TRUE(stopServer(process));

    std::istringstream lines(read(logged));
    std::size_t answered = 0;
    std::size_t told = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch note;
        if (std::regex_match(line, note, refusedNote())) {
            told += countIn(note);
        } else if (line == std::string(importPath) + " 200") {
            ++answered;
        } else {
            // What the start said, before any request.
            ASSERT_EQ(answered + told, 0U) << "a line that is not whole: " << line;
            EXPECT_TRUE(line.starts_with("Listening on ") || line.starts_with("marovelle-server: ")) << line;
        }
    }
    EXPECT_GT(told, 0U) << "the disk did not fill";
    EXPECT_EQ(answered + told, whileFull + after) << "a line for every request answered";
    std::filesystem::remove_all(data);
}

// A log on a file that reaches the most that this process may write of one file is refused as a full disk's
// is; before, the system's signal for it ended the server at its first line past that size.
TEST_F(OwnerLogs, AServerWhoseLogReachesItsLargestFileGoesOnAnswering) {
    const std::filesystem::path data = testing::TempDir() + "owner-log-largest-" + std::to_string(getpid());
    const std::filesystem::path logged = data.string() + ".log";
    // Room past what is there for the start's lines, and for a few of the answers' lines.
    const std::string filling(64 * 1024, '-');
    { std::ofstream(logged, std::ios::binary | std::ios::trunc) << filling << "\n"; }
    const std::size_t largest = filling.size() + 1 + 2048;
    const auto [process, port] =
        serveOnFile({"prlimit", "--fsize=" + std::to_string(largest)}, data, logged, O_APPEND);
    ASSERT_NE(port, 0) << "the server did not start";
    constexpr int imports = 200;
    EXPECT_EQ(importsAnswered(port, imports), imports);
    EXPECT_TRUE(stopServer(process)) << "the server did not end well";
    EXPECT_LE(std::filesystem::file_size(logged), largest);
    std::filesystem::remove_all(data);
    std::filesystem::remove(logged);
}

}  // namespace
}  // namespace marovelle
