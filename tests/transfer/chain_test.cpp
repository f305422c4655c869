// An owner's chain of two authorities between the root and the server's certificate, broken link by link:
// each end warns exactly where a real handshake fails, the server's start and the game's failure name the
// certificate and the signer at fault, and what they say to do lets the player upload, or they say why the
// owner cannot mend it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <functional>
#include <thread>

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
        otherRoot = make({.title = "Other root"});
        root = make(rootShape);
        above.clear();
        above.reserve(authoritiesAbove);
        for (int at = authoritiesAbove; at >= 1; --at) {
            above.push_back(
                make({.title = "A" + std::to_string(at), .signer = above.empty() ? &root : &above.back()}));
        }
        r1Shape.signer = above.empty() ? &root : &above.back();
        r1 = make(r1Shape);
        r2Shape.signer = &r1;
        r2 = make(r2Shape);
        servedShape.signer = underR1 ? &r1 : &r2;
        served = make(servedShape);
        otherR2 = make({.title = "R2", .signer = &r1});
        roundR1 = make({.title = "R1", .signer = &r2, .key = r1.key});
        otherR1 = make({.title = "R1", .signer = &otherRoot, .key = r1.key});
    }

    Shape rootShape{.title = "Root"};
    Shape r1Shape{.title = "R1"};
    Shape r2Shape{.title = "R2"};
    Shape servedShape{.title = "localhost", .names = "DNS:localhost,IP:127.0.0.1"};
    Made root;
    Made r1;
    Made r2;
    Made served;
    Made otherR2;              // of R2's name and another key, as one renewed with a key of its own
    Made roundR1;              // R1 as R2 signed it, so that the two sign each other
    Made otherRoot;            // a root that neither end trusts
    Made otherR1;              // R1, its name and key, as the other root signed it too
    bool underR1 = false;      // R1 signs the server's certificate itself, and R2 nothing
    int authoritiesAbove = 0;  // more authorities between the root and R1, "A1" signing R1
    std::vector<Made> above;   // those, from the one that the root signed down to A1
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

// A start of the real server, and what it told its owner; no port when it did not start.
struct Started {
    int port = 0;
    std::string said;
};

// A TLS server of the test's own on loopback, which serves a chain at any security level, for one that the
// real server refuses to serve. It completes each handshake that a client makes until it is dropped.
class PlainServer {
public:
    PlainServer(const std::vector<const Made*>& chain, EVP_PKEY* key)
        : context_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free) {
        SSL_CTX_set_security_level(context_.get(), 0);
        SSL_CTX_use_certificate(context_.get(), chain.front()->certificate.get());
        for (std::size_t at = 1; at < chain.size(); ++at) {
            SSL_CTX_add1_chain_cert(context_.get(), chain[at]->certificate.get());
        }
        SSL_CTX_use_PrivateKey(context_.get(), key);
        sockaddr_in place{
            .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        socklen_t size = sizeof place;
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        bind(listener_, reinterpret_cast<sockaddr*>(&place), size);
        listen(listener_, 8);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&place), &size);
        port_ = ntohs(place.sin_port);
        serving_ = std::jthread([this](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                pollfd waiting{.fd = listener_, .events = POLLIN, .revents = 0};
                if (poll(&waiting, 1, 100) != 1) {
                    continue;
                }
                const int client = accept(listener_, nullptr, nullptr);
                SSL* session = SSL_new(context_.get());
                SSL_set_fd(session, client);
                if (SSL_accept(session) == 1) {
                    SSL_shutdown(session);
                }
                SSL_free(session);
                close(client);
                ERR_clear_error();
            }
        });
    }
    PlainServer(const PlainServer&) = delete;
    PlainServer& operator=(const PlainServer&) = delete;
    ~PlainServer() {
        serving_.request_stop();
        serving_.join();
        close(listener_);
    }

    int port() const { return port_; }

private:
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context_;
    int listener_ = -1;
    int port_ = 0;
    std::jthread serving_;
};

// Whether a client that checks the server as the game's TLS check does, with this computer's authorities and
// those of `trusted`, at its security level, completes a handshake with the server on the port.
bool handshakeTakes(int port, const std::filesystem::path& trusted) {
    const std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context(SSL_CTX_new(TLS_client_method()),
                                                               SSL_CTX_free);
    SSL_CTX_set_default_verify_paths(context.get());
    SSL_CTX_load_verify_locations(context.get(), trusted.c_str(), nullptr);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval patience{.tv_sec = 10, .tv_usec = 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in place{.sin_family = AF_INET,
                      .sin_port = htons(static_cast<std::uint16_t>(port)),
                      .sin_addr = {htonl(INADDR_LOOPBACK)},
                      .sin_zero = {}};
    const std::unique_ptr<SSL, void (*)(SSL*)> session(SSL_new(context.get()), SSL_free);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session.get()), "127.0.0.1");
    SSL_set_fd(session.get(), connection);
    const bool taken = connect(connection, reinterpret_cast<sockaddr*>(&place), sizeof place) == 0 &&
                       SSL_connect(session.get()) == 1;
    close(connection);
    ERR_clear_error();
    return taken;
}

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
        trusted = folder / (setup.gameTrusts ? "root.pem" : "nothing.pem");
        settings.values["trustedauthority"] = trusted;
        if (!server.waitForReadyRead(20000)) {
            server.waitForFinished();
            return {.port = 0, .said = server.readAllStandardError().toStdString()};
        }
        Started started{.port = server.readLine().trimmed().split(':').last().toInt(), .said = ""};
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

// Where a fault that no trust cures is told behind a root that only the games trust.
enum class Behind { no, either, sent };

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
        std::string gameToo = "";    // more that the game's failure says, where it says more
        bool takes = false;          // the handshake takes the chain, and neither end warns
        std::string serverToo = "";  // more that the start says, where it says more
        // A fault that no trust cures, told all the same behind a root that only the games trust: whether the
        // root is sent or not, or only when it is sent.
        Behind hidden = Behind::no;
    };
    const auto renewing = [](Shape Chain::*shape, Made Chain::*made) {
        return [shape, made](Chain& chain, Owner&) { renew(chain.*shape, chain.*made); };
    };
    const auto wholeFile = [&](Chain&, Owner& setup) { setup.file = whole.file; };
    // Name constraints that leave out the server's names, and a critical extension that no check knows.
    const std::pair<std::string, std::string> onlyExampleOrg{"nameConstraints",
                                                             "critical,permitted;DNS:example.org"};
    const std::pair<std::string, std::string> unknownCritical{"1.3.6.1.4.1.55555.7", "critical,DER:05:00"};
    // What each end says of R1's name constraints that leave out a name of the server's certificate.
    const std::pair<std::string, std::string> outsideR1{
        "\"R1\", the authority that signed \"R2\", allows below itself only the names that its name "
        "constraints permit, and it has one that they leave out (permitted subtree violation)",
        "The authority R1, which signed its authority R2, allows below itself only the names that its name "
        "constraints permit, and it has one that they leave out (permitted subtree violation)."};
    std::vector<Row> rows{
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
         renewing(&Chain::r2Shape, &Chain::r2), "", false, "", Behind::either},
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
         renewing(&Chain::r2Shape, &Chain::r2), "", false, "", Behind::either},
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
         "Its authority, R2, may not sign for servers.", renewing(&Chain::r2Shape, &Chain::r2), "", false, "",
         Behind::either},
        {"R2 whose key usage does not let it sign certificates",
         [](Chain& chain) { chain.r2Shape.keyUsage = "critical,digitalSignature"; }, whole,
         "\"R2\", the authority that signed it, may not sign certificates",
         "Its authority, R2, may not sign for servers.",
         [](Chain& chain, Owner&) { chain.r2Shape.keyUsage.clear(); }, "", false, "", Behind::either},
        {"R1 may not sign", [](Chain& chain) { chain.r1Shape.maySign = false; }, whole,
         "\"R1\", the authority that signed \"R2\", may not sign certificates",
         "The authority R1, which signed its authority R2, may not sign certificates.",
         renewing(&Chain::r1Shape, &Chain::r1)},
        {"root may not sign", [](Chain& chain) { chain.rootShape.maySign = false; }, whole,
         "\"Root\", the authority that signed \"R1\", may not sign certificates",
         "The authority Root, which signed R1, which signed its authority R2, may not sign certificates.",
         renewing(&Chain::rootShape, &Chain::root)},
        {"R2 leaves out the server's name",
         [&](Chain& chain) { chain.r2Shape.extensions = {onlyExampleOrg}; }, whole,
         "\"R2\", the authority that signed it, allows below itself only the names that its name constraints "
         "permit, and it has one that they leave out (permitted subtree violation)",
         "Its authority, R2, allows below itself only the names that its name constraints permit, and it has "
         "one that they leave out (permitted subtree violation).",
         [](Chain& chain, Owner&) { chain.r2Shape.extensions.clear(); }, "", false, "", Behind::either},
        {"R2 with an unknown critical extension",
         [&](Chain& chain) { chain.r2Shape.extensions = {unknownCritical}; }, whole,
         "\"R2\", the authority that signed it, is refused by a game's check (unhandled critical extension)",
         "Its authority, R2, is refused by the game's check: unhandled critical extension.",
         [](Chain& chain, Owner&) { chain.r2Shape.extensions.clear(); }, "", false, "", Behind::either},
        {"R2 below R1, which allows none", [](Chain& chain) { chain.r1Shape.pathLength = 0; }, whole,
         "\"R1\", the authority that signed \"R2\", allows 0 authorities below itself, and the chain has "
         "more",
         "Its chain has more authorities below R1 than that authority allows, which is 0.",
         [](Chain& chain, Owner& setup) {
             chain.underR1 = true;
             setup.file = [held = setup.file](const Chain& mended) {
                 std::vector<const Made*> file = held(mended);
                 std::erase(file, &mended.r2);
                 return file;
             };
         },
         "", false, "", Behind::either},
        {"R1 leaves out the server's name",
         [&](Chain& chain) { chain.r1Shape.extensions = {onlyExampleOrg}; }, whole, outsideR1.first,
         outsideR1.second, [](Chain& chain, Owner&) { chain.r1Shape.extensions.clear(); }},
        {"R1 with an unknown critical extension",
         [&](Chain& chain) { chain.r1Shape.extensions = {unknownCritical}; }, whole,
         "\"R1\", the authority that signed \"R2\", is refused by a game's check (unhandled critical "
         "extension)",
         "The authority R1, which signed its authority R2, is refused by the game's check: unhandled "
         "critical "
         "extension.",
         [](Chain& chain, Owner&) { chain.r1Shape.extensions.clear(); }},
        {"R1 may sign by its key usage alone", [](Chain& chain) { chain.r1Shape.unmarked = true; }, whole,
         "\"R1\", the authority that signed \"R2\", may sign certificates by its key usage, but is not "
         "marked "
         "as an authority",
         "The authority R1, which signed its authority R2, may sign certificates by its key usage, but is "
         "not "
         "marked as an authority",
         [](Chain& chain, Owner&) { chain.r1Shape.unmarked = false; }, "", false, "", Behind::sent},
        {"R1 names another key as its signer's",
         [](Chain& chain) { chain.r1Shape.keyIdOf = &chain.otherRoot; }, whole,
         "\"Root\", the authority that signed \"R1\", has a key other than the one that \"R1\" names as its "
         "signer's",
         "It is signed by R2, which is signed by R1, which is signed by Root, whose key is another than the "
         "one "
         "that R1 names as its signer's",
         [](Chain& chain, Owner&) { chain.r1Shape.keyIdOf = nullptr; }},
        {"an authority of R1's name below R1, under a root that allows one",
         [](Chain& chain) {
             chain.rootShape.pathLength = 1;
             chain.r2Shape.title = "R1";
         },
         whole,
         "",
         "",
         {},
         "",
         true},
        {"a root that allows one", [](Chain& chain) { chain.rootShape.pathLength = 1; }, whole,
         "\"Root\", the authority that signed \"R1\", allows 1 authorities below itself, and the chain has "
         "more",
         "Its chain has more authorities below Root than that authority allows, which is 1.",
         [](Chain& chain, Owner& setup) {
             chain.underR1 = true;
             setup.file = [](const Chain& held) { return std::vector{&held.served, &held.r1}; };
         }},
        {"R1 with a key too weak", [](Chain& chain) { chain.r1Shape.rsaBits = 1024; }, whole,
         "\"R1\", the authority that signed \"R2\", is refused by a game's check (CA certificate key too "
         "weak)",
         "The authority R1, which signed its authority R2, is refused by the game's check: CA certificate "
         "key "
         "too weak.",
         [](Chain& chain, Owner&) { chain.r1Shape.rsaBits = 0; }, "", false,
         "cannot use the certificate with its key: the authority \"R1\" that is served after it is refused: "
         "ca key too small",
         Behind::either},
        {"the certificate signed over SHA-1", [](Chain& chain) { chain.servedShape.sha1 = true; }, whole,
         "A game's check refuses it, which \"R2\" signed (CA signature digest algorithm too weak)",
         "The game's check refuses it, which R2 signed: CA signature digest algorithm too weak.",
         [](Chain& chain, Owner&) { chain.servedShape.sha1 = false; }, "", false,
         "cannot use the certificate with its key: the certificate \"localhost\" is refused: ca md too weak",
         Behind::either},
        {"the certificate made for clients alone",
         [](Chain& chain) {
             chain.servedShape.extensions = {{"extendedKeyUsage", "clientAuth"}};
         },
         whole,
         "It is made for another use than proving a server, by its key usage or its extended key usage "
         "(unsuitable certificate purpose)",
         "It is made for another use than proving a server.",
         [](Chain& chain, Owner&) { chain.servedShape.extensions.clear(); }, "", false, "", Behind::either},
        {"R1 constrains a kind of name that the check cannot weigh",
         [](Chain& chain) {
             chain.r1Shape.extensions = {{"nameConstraints", "critical,permitted;RID:1.2.3.4"}};
             chain.servedShape.names += ",RID:1.2.3.4";
         },
         whole,
         "\"R1\", the authority that signed \"R2\", is refused by a game's check (unsupported name "
         "constraint type)",
         "The authority R1, which signed its authority R2, is refused by the game's check: unsupported name "
         "constraint type.",
         [](Chain& chain, Owner&) { chain.r1Shape.extensions.clear(); }},
        {"R1 leaves out the common name of a certificate with no host name entry",
         [&](Chain& chain) {
             chain.r1Shape.extensions = {onlyExampleOrg};
             chain.servedShape.title = "server.example.net";
             chain.servedShape.names = "IP:127.0.0.1";
         },
         whole, outsideR1.first, outsideR1.second,
         [](Chain& chain, Owner&) { chain.r1Shape.extensions.clear(); }},
        {"twenty authorities above R1, the last below the root left out",
         [](Chain& chain) { chain.authoritiesAbove = 20; }, holding([](const Chain& chain) {
             std::vector<const Made*> file{&chain.served, &chain.r2, &chain.r1};
             for (auto at = chain.above.rbegin(); at + 1 != chain.above.rend(); ++at) {
                 file.push_back(&*at);
             }
             return file;
         }),
         "The file leaves out the authority that signed \"A19\", \"A20\", which this computer does not "
         "trust either",
         "which is signed by A19, which is signed by A20, which the server did not send, and which this "
         "computer does not have.",
         [](Chain&, Owner& setup) {
             setup.file = [](const Chain& chain) {
                 std::vector<const Made*> file{&chain.served, &chain.r2, &chain.r1};
                 for (auto at = chain.above.rbegin(); at != chain.above.rend(); ++at) {
                     file.push_back(&*at);
                 }
                 return file;
             };
         }},
        {"R1 signed twice, by a root that is not trusted first",
         {},
         holding([](const Chain& chain) {
             return std::vector{&chain.served, &chain.r2, &chain.otherR1, &chain.r1};
         }),
         "The file holds more than one \"R1\", and a game goes by the first: the one that \"Other root\" "
         "signed",
         "the server sent more than one R1, and the game goes by the first, which Other root signed",
         [](Chain&, Owner& setup) {
             setup.file = [](const Chain& held) { return std::vector{&held.served, &held.r2, &held.r1}; };
         }},
        {"a root that may sign by its key usage alone",
         [](Chain& chain) { chain.rootShape.unmarked = true; },
         whole,
         "",
         "",
         {},
         "",
         true},
        {"R1 signed twice, by the trusted root first",
         {},
         holding([](const Chain& chain) {
             return std::vector{&chain.served, &chain.r2, &chain.r1, &chain.otherR1};
         }),
         "",
         "",
         {},
         "",
         true},
    };
    // Each fault that no trust cures again, with the root trusted by the games alone, and left out of the
    // file or sent: the start tells the fault, and after it the root, which it alone tells once the fault is
    // mended, as of a sound chain. Of a root left out, the start knows nothing, and the certificate below it
    // is judged as one that is trusted: as such, one that may sign by its key usage alone is taken.
    const std::size_t ofTheirOwn = rows.size();
    for (std::size_t at = 0; at < ofTheirOwn; ++at) {
        for (const bool sent : {false, true}) {
            if (rows[at].hidden == Behind::no || (rows[at].hidden == Behind::sent && !sent)) {
                continue;
            }
            Row behind = rows[at];
            behind.name += sent ? ", the root sent and trusted by the games alone"
                                : ", the root trusted by the games alone";
            behind.broken.serverTrusts = false;
            if (sent) {
                behind.broken.file = [](const Chain& chain) {
                    return std::vector{&chain.served, &chain.r2, &chain.r1, &chain.root};
                };
            }
            rows.push_back(std::move(behind));
        }
    }
    const std::string file = (folder / "server" / "certificate.pem").string();
    const std::string trustIt =
        "a game takes the server only if it trusts \"Root\" itself, as one does by a copy "
        "of it that its setting trustedauthority names";
    // What the start says of the root alone, the file holding it or not.
    const std::string rootSent =
        "The file holds \"Root\", a root, which signs itself, and which this computer "
        "does not trust: a root is not trusted for being sent, so " +
        trustIt;
    const std::string rootLeftOut =
        "The file leaves out the authority that signed \"R1\", \"Root\", which this computer does not trust "
        "either: a game that trusts only the authority above that one refuses the server. Put the whole "
        "chain "
        "in " +
        file +
        ", as the authority gave it: the certificate first, and after it each authority's that signed the "
        "one "
        "before. If \"Root\" is itself a root, which signs itself, putting it in the file does not help: " +
        trustIt;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Chain chain;
        if (row.spoil) {
            row.spoil(chain);
        }
        chain.remake();
        Owner setup = row.broken;
        messages.given.clear();
        const Started broken = start(chain, setup);
        // The root's sentence, where this computer does not trust the root.
        const auto told = [&](const Owner& owner) {
            const std::vector<const Made*> held = owner.file(chain);
            return owner.serverTrusts                                   ? std::string()
                   : std::ranges::find(held, &chain.root) != held.end() ? rootSent
                                                                        : rootLeftOut;
        };
        // A chain that the real server refuses to serve, a plain one serves, so that the handshake and the
        // game meet it all the same.
        std::optional<PlainServer> plain;
        if (broken.port == 0) {
            plain.emplace(setup.file(chain), setup.file(chain).front()->key.get());
        }
        const int port = plain ? plain->port() : broken.port;
        EXPECT_EQ(handshakeTakes(port, trusted), row.takes);
        const std::string refused = refusal(port);
        if (row.takes) {
            EXPECT_THAT(broken.said, AllOf(Not(HasSubstr("\"R")), Not(HasSubstr("Root"))));
            EXPECT_EQ(refused, "");
            EXPECT_THAT(messages.given, testing::IsEmpty());
            upload(port);
            continue;
        }
        EXPECT_THAT(broken.said, AllOf(HasSubstr(row.server), HasSubstr(row.serverToo)));
        // The fault first, as no trust cures it, and then the root.
        if (const std::string root = told(setup); !root.empty()) {
            EXPECT_THAT(broken.said, HasSubstr(root));
            EXPECT_LT(broken.said.find(row.server), broken.said.find(root));
        }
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
        std::string mendedSaid = mended.said;
        const std::string root = told(setup);
        if (!root.empty()) {
            EXPECT_THAT(mendedSaid, HasSubstr(root));
            mendedSaid.erase(mendedSaid.find(root), root.size());
        }
        EXPECT_THAT(mendedSaid, AllOf(Not(HasSubstr("\"R")), Not(HasSubstr("Root"))));
        EXPECT_TRUE(handshakeTakes(mended.port, trusted));
        messages.given.clear();
        EXPECT_EQ(refusal(mended.port), "");
        EXPECT_THAT(messages.given, testing::IsEmpty());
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
    // Behind that root, a fault that no trust cures comes first at both ends, and the root after it.
    chain.r2Shape.until = -hour;
    chain.remake();
    started = start(chain, sent);
    const std::string r2 = "\"R2\", the authority that signed it, was valid only until ";
    EXPECT_THAT(started.said, HasSubstr(r2));
    EXPECT_LT(started.said.find(r2), started.said.find("The file holds \"Root\", a root"));
    const std::string refused = refusal(started.port);
    EXPECT_THAT(refused, AllOf(HasSubstr("Its authority, R2, was valid from "), HasSubstr(signedBy)));
    EXPECT_LT(refused.find("Its authority, R2,"), refused.find(signedBy));
    renew(chain.r2Shape, chain.r2);
    chain.remake();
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
