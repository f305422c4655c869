// An owner's chain of two authorities between the root and the server's certificate, broken link by link:
// the server's start and the game's failure name the certificate and the signer at fault, and what they say
// to do lets the player upload, or they say why the owner cannot mend it.

#include <QProcess>
#include <QProcessEnvironment>
#include <functional>

#include "common/stand_ins.h"
#include "made_certificates.h"
#include "platform/event_wait.h"
#include "platform/https_network.h"
#include "platform/scratch_folder.h"
#include "transfer/steps.h"

namespace marovelle {
namespace {

using made_certificates::Made;
using made_certificates::make;
using made_certificates::pemOf;
using made_certificates::Shape;

using namespace std::chrono_literals;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

constexpr long hour = 60 * 60;
constexpr long day = 24 * hour;

// root → R1 → R2 → the server's certificate, each made as the row likes.
struct Chain {
    void remake() {
        root = make(rootShape);
        r1Shape.signer = &root;
        r1 = make(r1Shape);
        r2Shape.signer = &r1;
        r2 = make(r2Shape);
        servedShape.signer = &r2;
        served = make(servedShape);
        otherR2 = make({.title = "R2", .signer = &r1});
        roundR1 = make({.title = "R1", .signer = &r2, .key = r1.key});
    }

    Shape rootShape{.title = "Root"};
    Shape r1Shape{.title = "R1"};
    Shape r2Shape{.title = "R2"};
    Shape servedShape{.title = "localhost", .names = "DNS:localhost,IP:127.0.0.1"};
    Made root;
    Made r1;
    Made r2;
    Made served;
    Made otherR2;  // of R2's name and another key, as one renewed with a key of its own
    Made roundR1;  // R1 as R2 signed it, so that the two sign each other
};

// What the owner does: which certificates the server's file holds, in order, and which of the two ends
// trust the root.
struct Owner {
    std::function<std::vector<const Made*>(const Chain&)> file = [](const Chain& chain) {
        return std::vector<const Made*>{&chain.served, &chain.r2, &chain.r1};
    };
    bool serverTrusts = true;    // this computer's system, for the server
    bool gameTrusts = true;      // the game's trustedauthority
    const Made* root = nullptr;  // the root trusted, the chain's own if null
};

// A start of the real server, and what it told its owner.
struct Started {
    int port = 0;
    std::string said;
};

struct ChainBreaks : ScratchFolder {
    void TearDown() override { stop(); }

    // Writes the server's folder and the files that each end trusts, and starts the server.
    Started start(const Chain& chain, const Owner& setup) {
        stop();
        std::filesystem::create_directories(folder / "server");
        std::string held;
        for (const Made* certificate : setup.file(chain)) {
            held += pemOf(certificate->certificate.get());
        }
        write("server/certificate.pem", held);
        write("server/key.pem", pemOf(setup.file(chain).front()->key.get()));
        const Made& root = setup.root != nullptr ? *setup.root : chain.root;
        write("root.pem", pemOf(root.certificate.get()));
        write("nothing.pem", "");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Stands for the authorities of the server's computer.
        environment.insert(
            "SSL_CERT_FILE",
            QString::fromStdString((folder / (setup.serverTrusts ? "root.pem" : "nothing.pem")).string()));
        server.setProcessEnvironment(environment);
        server.start(MAROVELLE_SERVER, {"--data", (folder / "server").c_str(), "--port", "0"});
        EXPECT_TRUE(server.waitForReadyRead(20000));
        Started started{.port = server.readLine().trimmed().split(':').last().toInt(), .said = ""};
        trusted = folder / (setup.gameTrusts ? "root.pem" : "nothing.pem");
        settings.values["trustedauthority"] = trusted;
        // Told before it listens.
        server.waitForReadyRead(100);
        started.said = server.readAllStandardError().toStdString();
        return started;
    }

    void stop() {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished();
        }
    }

    // Why the game refuses the server, empty if it does not.
    std::string refusal(int port) {
        HttpsNetwork network(settings, messages, replyPatience, folder / "settings.ini");
        std::optional<Network::Reply> reply;
        network.post("https://127.0.0.1:" + std::to_string(port) + "/tolvenrik/dravellogin.php", {},
                     [&](const Network::Reply& got) { reply = got; });
        waitUntil([&] { return reply.has_value(); }, 30s);
        return reply && reply->failure.kind == Network::Failure::Kind::untrusted ? reply->failure.reason : "";
    }

    // The player's upload, through the game's own taps, with the settings that the game is told to have.
    void upload(int port) {
        Session game({.settings = write("settings.ini", serverSettings(std::to_string(port), trusted))});
        play(game, openUpload + R"(
            type pass "secret"
            tap transferbt
            tick 3
            expect-frame transfer 2)");
    }

    QProcess server;
    MemorySettings settings;
    std::filesystem::path trusted;
};

// Renewed as its authority gives it anew: the same name and key, valid now, may sign.
void renew(Shape& shape, const Made& made) {
    shape.from = -day;
    shape.until = 2 * day;
    shape.maySign = true;
    shape.key = made.key;
}

TEST_F(ChainBreaks, EachEndNamesTheLinkThatFailsAndWhatItSaysToDoLetsThePlayerIn) {
    const auto holding = [](std::function<std::vector<const Made*>(const Chain&)> file) {
        Owner setup;
        setup.file = std::move(file);
        return setup;
    };
    const Owner whole;
    struct Row {
        std::string name;
        std::function<void(Chain&)> spoil;
        Owner broken;
        std::string server;  // what the start says
        std::string game;    // what the game's failure says
        // What the remedy has the owner or the player do; none where it cannot be mended, as both say why.
        std::function<void(Chain&, Owner&)> mend;
        std::string gameToo = "";  // more that the game's failure says, where it says more
    };
    const auto renewing = [](Shape Chain::*shape, Made Chain::*made) {
        return [shape, made](Chain& chain, Owner&) { renew(chain.*shape, chain.*made); };
    };
    const auto wholeFile = [&](Chain&, Owner& setup) { setup.file = whole.file; };
    const std::vector<Row> rows{
        {"R2 left out",
         {},
         holding([](const Chain& chain) {
             return std::vector{&chain.served, &chain.r1};
         }),
         "The file leaves out the authority that signed it, \"R2\", which this computer does not trust "
         "either",
         "It is signed by R2, which the server did not send with it, and which this computer does not have. "
         "If "
         "R2 is an authority between it and a root, the server's owner must send it",
         wholeFile},
        {"R1 left out",
         {},
         holding([](const Chain& chain) {
             return std::vector{&chain.served, &chain.r2};
         }),
         "The file leaves out the authority that signed \"R2\", \"R1\", which this computer does not trust "
         "either",
         "It is signed by R2, which is signed by R1, which the server did not send, and which this computer "
         "does not have. If R1 is an authority between R2 and a root, the server's owner must send it: put "
         "its "
         "certificate after R2's",
         wholeFile},
        {"R2 of another key",
         {},
         holding([](const Chain& chain) {
             return std::vector{&chain.served, &chain.otherR2, &chain.r1};
         }),
         "The file leaves out the authority that signed it, \"R2\" (the \"R2\" that it holds is another, "
         "with "
         "another key, which did not sign it)",
         "It is signed by R2, which the server did not send with it, and which this computer does not have. "
         "The R2 that the server sent is another, with another key, which did not sign it.",
         wholeFile},
        {"R1 signed by R2",
         {},
         holding([](const Chain& chain) {
             return std::vector{&chain.served, &chain.r2, &chain.roundR1};
         }),
         "\"R2\", the authority that signed \"R1\", is signed by \"R1\" in turn: the chain in the file goes "
         "round",
         "It is signed by R2, which is signed by R1, which is signed by R2 again: the chain that the server "
         "sent goes round, and reaches no root that this computer trusts.",
         wholeFile},
        {"R2 run out", [](Chain& chain) { chain.r2Shape.until = -hour; }, whole,
         "\"R2\", the authority that signed it, was valid only until ", "Its authority, R2, was valid from ",
         renewing(&Chain::r2Shape, &Chain::r2)},
        {"R1 run out", [](Chain& chain) { chain.r1Shape.until = -hour; }, whole,
         "\"R1\", the authority that signed \"R2\", was valid only until ",
         "The authority R1, which signed its authority R2, was valid from ",
         renewing(&Chain::r1Shape, &Chain::r1)},
        {"root run out", [](Chain& chain) { chain.rootShape.until = -hour; }, whole,
         "\"Root\", the authority that signed \"R1\", was valid only until ",
         "The authority Root, which signed R1, which signed its authority R2, was valid from ",
         renewing(&Chain::rootShape, &Chain::root),
         // What the mend does, here at the game's end: the trusted copy is renewed.
         "Root is the root that this computer trusts: if its authority has renewed it, a copy of it as it is "
         "now lets the game in too. Put it in place of the old one in "},
        {"R2 not valid yet", [](Chain& chain) { chain.r2Shape.from = day; }, whole,
         "\"R2\", the authority that signed it, is valid only from ", "Its authority, R2, is valid from ",
         renewing(&Chain::r2Shape, &Chain::r2)},
        {"R1 not valid yet", [](Chain& chain) { chain.r1Shape.from = day; }, whole,
         "\"R1\", the authority that signed \"R2\", is valid only from ",
         "The authority R1, which signed its authority R2, is valid from ",
         renewing(&Chain::r1Shape, &Chain::r1)},
        {"root not valid yet",
         [](Chain& chain) { chain.rootShape.from = day; },
         whole,
         "\"Root\", the authority that signed \"R1\", is valid only from ",
         "The authority Root, which signed R1, which signed its authority R2, is valid from ",
         {}},
        {"R2 may not sign", [](Chain& chain) { chain.r2Shape.maySign = false; }, whole,
         "\"R2\", the authority that signed it, may not sign certificates",
         "Its authority, R2, may not sign for servers.", renewing(&Chain::r2Shape, &Chain::r2)},
        {"R1 may not sign", [](Chain& chain) { chain.r1Shape.maySign = false; }, whole,
         "\"R1\", the authority that signed \"R2\", may not sign certificates",
         "The authority R1, which signed its authority R2, may not sign certificates.",
         renewing(&Chain::r1Shape, &Chain::r1)},
        {"root may not sign", [](Chain& chain) { chain.rootShape.maySign = false; }, whole,
         "\"Root\", the authority that signed \"R1\", may not sign certificates",
         "The authority Root, which signed R1, which signed its authority R2, may not sign certificates.",
         renewing(&Chain::rootShape, &Chain::root)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Chain chain;
        if (row.spoil) {
            row.spoil(chain);
        }
        chain.remake();
        Owner setup = row.broken;
        const Started broken = start(chain, setup);
        EXPECT_THAT(broken.said, HasSubstr(row.server));
        const std::string refused = refusal(broken.port);
        EXPECT_THAT(refused, AllOf(HasSubstr(row.game), HasSubstr(row.gameToo)));
        if (!row.mend) {
            // The games take the root only from its time on, and nothing that the owner sends changes that.
            EXPECT_THAT(broken.said,
                        HasSubstr("nothing in " + (folder / "server" / "certificate.pem").string() +
                                  " can let them in sooner"));
            EXPECT_THAT(refused,
                        HasSubstr("Root is the root that this computer trusts, so nothing that the server's "
                                  "owner sends lets the game in sooner."));
            continue;
        }
        row.mend(chain, setup);
        chain.remake();
        const Started mended = start(chain, setup);
        EXPECT_THAT(mended.said, AllOf(Not(HasSubstr("\"R")), Not(HasSubstr("Root"))));
        EXPECT_EQ(refusal(mended.port), "");
        upload(mended.port);
    }
}

// A root that is not trusted where the game runs: sent, or a private one that the server does not send. The
// owner cannot make the games trust it by sending it; the player trusts it, as both say.
TEST_F(ChainBreaks, ARootThatTheGameDoesNotTrustIsToldAsOneToTrustAndTrustingItLetsThePlayerIn) {
    Chain chain;
    chain.remake();
    Owner sent;
    sent.file = [](const Chain& held) { return std::vector{&held.served, &held.r2, &held.r1, &held.root}; };
    sent.serverTrusts = false;
    sent.gameTrusts = false;
    Started started = start(chain, sent);
    EXPECT_THAT(started.said,
                HasSubstr("The file holds \"Root\", a root, which signs itself, and which this "
                          "computer does not trust: a root is not trusted for being sent, so a game "
                          "takes the server only if it trusts \"Root\" itself"));
    const std::string signedBy =
        "It is signed by R2, which is signed by R1, which is signed by Root, a root, "
        "which signed itself: the server sent it, and this computer does not trust it";
    EXPECT_THAT(refusal(started.port), HasSubstr(signedBy));
    // The game looks for the system's authorities where its own check does, which a setting for other
    // programs does not move.
    setenv("SSL_CERT_FILE", (folder / "root.pem").c_str(), 1);
    const std::string elsewhere = refusal(started.port);
    unsetenv("SSL_CERT_FILE");
    EXPECT_THAT(elsewhere, HasSubstr(signedBy));
    sent.gameTrusts = true;
    started = start(chain, sent);
    upload(started.port);

    // Signed by a root of the owner's own, which the file leaves out.
    const Made privateRoot = make({.title = "Private root"});
    const Made served =
        make({.title = "localhost", .names = "DNS:localhost,IP:127.0.0.1", .signer = &privateRoot});
    Owner alone;
    alone.file = [&](const Chain&) { return std::vector{&served}; };
    alone.serverTrusts = false;
    alone.gameTrusts = false;
    alone.root = &privateRoot;
    started = start(chain, alone);
    EXPECT_THAT(started.said,
                HasSubstr("The file leaves out the authority that signed it, \"Private root\", which "
                          "this computer does not trust either"));
    EXPECT_THAT(started.said,
                HasSubstr("If \"Private root\" is itself a root, which signs itself, putting it in "
                          "the file does not help: a game takes the server only if it trusts "
                          "\"Private root\" itself"));
    EXPECT_THAT(
        refusal(started.port),
        AllOf(HasSubstr("It is signed by Private root, which the server did not send with it"),
              HasSubstr("If Private root is itself a root, sending it does not help, as this computer has "
                        "to trust it: save a copy of Private root's certificate, from the server's owner, "
                        "on this computer, and put trustedauthority = that file in " +
                        (folder / "settings.ini").string())));
    alone.gameTrusts = true;
    started = start(chain, alone);
    upload(started.port);
}

}  // namespace
}  // namespace marovelle
