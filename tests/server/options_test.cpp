// What the server shows when it is asked for its usage or its version, in place of serving.

#include <gmock/gmock.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace marovelle {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

// A status of -1 means there was no normal exit to report; it can't be mistaken for a real exit
// status, which is never negative.
struct Shown {
    int status = -1;
    std::string out;  // what it wrote to its standard output
};

// The shell splits the arguments at spaces, so a path containing one would arrive as two. Standard
// error is dropped, so text written there can't satisfy the checks on the output.
Shown run(const std::string& arguments) {
    FILE* pipe = popen((std::string(MAROVELLE_SERVER) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    Shown shown;
    std::array<char, 4096> buffer{};
    // Reads to the end before pclose, which closes the pipe and could cut off a program still
    // writing.
    for (std::size_t got = 0; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        shown.out.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code; death by a signal becomes -1.
    shown.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return shown;
}

TEST(Options, TheUsageOrTheVersionIsShownWhereverAskedForAndNothingIsServed) {
    // The process id keeps concurrent runs from sharing this path, which must not exist beforehand
    // for the last check to hold.
    const std::filesystem::path data = testing::TempDir() + "options-" + std::to_string(getpid());
    const auto usage = AllOf(StartsWith("usage: marovelle-server --data DIR"),
                             HasSubstr("\n  --version         show the version\n"));
    const auto version = MatchesRegex("marovelle-server [0-9]+\\.[0-9]+\\.[0-9]+\n");
    // The last case expects the usage although --version comes first.
    for (const std::string asked : {"--help", "--port 0 --help", "--version --help"}) {
        const Shown shown = run(asked);
        EXPECT_EQ(shown.status, 0) << asked;
        EXPECT_THAT(shown.out, usage) << asked;
    }
    for (const std::string& asked :
         std::vector<std::string>{"--version", "--data " + data.string() + " --port 0 --version"}) {
        const Shown shown = run(asked);
        EXPECT_EQ(shown.status, 0) << asked;
        EXPECT_THAT(shown.out, version) << asked;
    }
    // Fails if the run given --data created the directory before showing its version.
    EXPECT_FALSE(std::filesystem::exists(data));
}

}  // namespace
}  // namespace marovelle
