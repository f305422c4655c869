// What a failed request tells the player, for failures that a stand-in network hands back.

#include <gmock/gmock.h>

#include "app/game.h"
#include "common/offscreen.h"
#include "state/game_root.h"
#include "transfer/protocol.h"

namespace marovelle {
namespace {

using Kind = Network::Failure::Kind;
using testing::ElementsAre;

// Each test has its own fixture and so its own launched game, while several calls of lineFor
// within one test share that game, its network and its messages.
struct FailureLines : testing::Test, Offscreen {
    // The dialog's line for a failure of `kind` when the game asks `server`, and what the console is told.
    std::string lineFor(const std::string& server, Kind kind) {
        root.servername = server;
        std::string line;
        // The callback writes to a local by reference, which holds because the answer is given on
        // the next line, before lineFor returns. If no reply came, the line would stay empty and
        // the comparison would fail.
        postRecord(root, "page", "It failed.", {}, [&](const WriteReply& reply) { line = reply.why; });
        // Requests from earlier calls may still be in the list, so the one just posted is taken
        // from its end.
        network.requests.back().answer({.failure = {kind, "Why."}});
        return line;
    }

    GameRoot& root = launchGame(stage);
};

// A server without a port is shown with 443, also after a bracketed IPv6 address, and a given port
// is kept. The misnamed case leaves the port out: family-pc:8443 becomes family-pc.
TEST_F(FailureLines, TheDialogNamesTheHostAndThePortThatWereTried) {
    const struct {
        std::string server;
        Kind kind;
        std::string line;
    } failures[] = {
        {"192.0.2.8", Kind::unreachable, "No answer from 192.0.2.8:443."},
        {"[2001:db8::8]", Kind::unreachable, "No answer from [2001:db8::8]:443."},
        {"[2001:db8::8]:8443", Kind::unreachable, "No answer from [2001:db8::8]:8443."},
        {"family-pc", Kind::untrusted, "The certificate of the server at family-pc:443 is not trusted."},
        {"family-pc:8443", Kind::untrusted,
         "The certificate of the server at family-pc:8443 is not trusted."},
        {"family-pc:8443", Kind::misnamed, "The server's certificate does not name family-pc."},
    };
    for (const auto& [server, kind, line] : failures) {
        EXPECT_EQ(lineFor(server, kind), line);
    }
    // The six failures share one title and one reason, so the set of messages holds a single
    // entry.
    EXPECT_EQ(messages.given(), std::set<std::string>{"It failed. Why."});
}

TEST_F(FailureLines, AServernameThatCouldNotBeReadIsBlamedFirst) {
    const std::string told =
        "settings.ini:1: servername must be a host, with or without a port, not fd12::20, so "
        "its default is used. An IPv6 address goes in brackets: write it as [fd12::20]:8443.";
    // The blame needs both a rejected setting and a server equal to its default. That is why
    // localhost:9, tried last, gets the ordinary line although the rejection still stands.
    settings.defaults["servername"] = "localhost:8443";
    settings.rejections["servername"] = {"fd12::20", told};
    for (const Kind kind : {Kind::unreachable, Kind::untrusted, Kind::refused}) {
        EXPECT_EQ(lineFor("localhost:8443", kind),
                  "servername could not be read, so localhost:8443 was tried.");
    }
    EXPECT_EQ(
        messages.given(),
        std::set<std::string>{"It failed. servername could not be read, so the game tried localhost:8443 "
                              "instead. Why. " +
                              told});
    // A server that a script chose is not the setting's.
    EXPECT_EQ(lineFor("localhost:9", Kind::unreachable), "No answer from localhost:9.");
}

}  // namespace
}  // namespace marovelle
