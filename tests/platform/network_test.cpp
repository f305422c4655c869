/*
 * Posts a form over HTTPS to a peer on this computer and checks the reply, the kind and wording of
 * each failure, and that the peer heard nothing where its certificate was not accepted. A test
 * sets the peer's answer or the certificate it serves, puts the trusted file in settings, posts,
 * and then reads the reply, messages.given and heard. These last two and the settings outlast a
 * post, so loops clear what they compare before each case. The last test drives SimulatedNetwork
 * by ticks instead.
 */
#include <QDir>

#include "platform/event_wait.h"
#include "platform/https_network.h"
#include "platform/tls_peer.h"
#include "replay/simulated_network.h"

namespace marovelle {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using Kind = Network::Failure::Kind;

struct NetworkTest : TlsPeer {
    // By default the peer's own certificate is the trusted file, so tests that are not about trust
    // get through; the others replace this value before they make a network.
    NetworkTest() { settings.values["trustedauthority"] = certificate; }

    // Reads the port at each call, so it follows a server that has been moved to another address,
    // and has to be called while the server still listens.
    std::string address(const std::string& start = "https://127.0.0.1") const {
        return start + ":" + std::to_string(server.serverPort()) + "/page";
    }

    // With the settings where players usually keep them, which the remedies name from the home folder.
    Network::Reply post(const std::string& to, std::chrono::milliseconds patience = replyPatience) {
        HttpsNetwork network(settings, messages, patience,
                             QDir::homePath().toStdString() + "/.config/marovelle/settings.ini");
        return post(network, to);
    }

    Network::Reply post(HttpsNetwork& network, const std::string& to) {
        std::vector<Network::Reply> replies;
        network.post(to, form, [&](const Network::Reply& reply) { replies.push_back(reply); });
        // The reply must come during the wait and not from within post, and after that exactly one
        // is allowed. When none comes in 30 seconds, at(0) throws and ends the test rather than
        // handing back a reply that was not given.
        EXPECT_TRUE(replies.empty());
        waitUntil([&] { return !replies.empty(); }, 30s);
        EXPECT_EQ(replies.size(), 1U);
        return replies.at(0);
    }

    int ticksUntilReply() {
        SimulatedNetwork network(settings, messages);
        bool answered = false;
        network.post(address(), form, [&](const Network::Reply& reply) {
            answered = true;
            lastFailure = reply.failure;
        });
        int ticks = 0;
        // Counts up to the tick on which the reply comes, and gives 1000 if none does, so a
        // time-out expected in ticks has to lie below 1000 to be told from silence.
        for (; !answered && ticks < 1000; ++ticks) {
            network.tick();
        }
        return ticks;
    }

    const Form form{{"name", "a&b=c+d 兔"}, {"end", ""}};
    MemorySettings settings;
    Network::Failure lastFailure;
};

TEST_F(NetworkTest, PostsAnEncodedFormAndHandsBackTheBody) {
    EXPECT_EQ(post(address()).body, "systemResult=2");
    EXPECT_THAT(heard, testing::StartsWith("POST /page "));
    EXPECT_THAT(heard, HasSubstr("application/x-www-form-urlencoded"));
    // The separators &, = and + inside a value are escaped, a space becomes %20 and not +, the
    // last character goes out as its three UTF-8 bytes, and an empty value keeps its name and =.
    // Matching the end of the request shows that nothing follows the form.
    EXPECT_THAT(heard, testing::EndsWith("\r\n\r\nname=a%26b%3Dc%2Bd%20%E5%85%94&end="));
}

// A failure, with what its reason must say.
void expectFailure(const Network::Reply& reply, Kind kind, const std::string& reason) {
    EXPECT_FALSE(reply.body);
    EXPECT_EQ(reply.failure.kind, kind) << reply.failure.reason;
    EXPECT_THAT(reply.failure.reason, HasSubstr(reason));
}

TEST_F(NetworkTest, EveryBadAnswerIsAFailureThatSaysWhatKind) {
    const std::string peer = "127.0.0.1:" + std::to_string(server.serverPort());
    // The wanted kind goes by status: 503 and 429 are busy, while the 500, 404 and 307 are
    // refused. The 307 points back at the peer's own address and still has to fail, so a redirect
    // is not followed. A reply far over largestReplyBytes and one cut off after 45 characters are
    // refused despite their 200, and so is an answer that is no HTTP at all.
    const struct {
        std::string answer;
        Kind kind;
        std::string reason;
    } bad[] = {
        {response("500 Oops", "systemResult=2"), Kind::refused,
         "The server at " + peer + " refused the request (HTTP 500)"},
        {response("404 Not Found", ""), Kind::refused, "(HTTP 404)"},
        {response("503 Service Unavailable", ""), Kind::busy,
         "The server at " + peer + " is busy (HTTP 503)"},
        {response("429 Too Many Requests", ""), Kind::busy, "is busy (HTTP 429)"},
        {response("307 Moved\r\nLocation: " + address(), ""), Kind::refused, "(HTTP 307)"},
        {response("200 OK", std::string(3 * largestReplyBytes, 'x')), Kind::refused, "far too long"},
        {response("200 OK", "systemResult=2").substr(0, 45), Kind::refused, peer},
        {"garbage", Kind::refused, peer},
    };
    for (const auto& [answer, kind, reason] : bad) {
        SCOPED_TRACE(answer.substr(0, 50));
        this->answer = answer;
        expectFailure(post(address()), kind, reason);
    }
    answer.reset();
    expectFailure(post(address(), 300ms), Kind::unreachable,
                  "No answer from " + peer + ": nothing came back");
    // Kept from before the close, since address asks the server for its port.
    const std::string refused = address();
    server.close();
    expectFailure(post(refused), Kind::unreachable,
                  "No answer from " + peer + ": the connection was refused. Check the address and the port");
}

TEST_F(NetworkTest, NothingIsSentToAPeerThatIsNotProvenAndTheReasonNamesTheAuthority) {
    const std::string recopy = "must be made again, from the server's authority file";
    expectFailure(post(address("http://127.0.0.1")), Kind::unreachable, "not an https address");
    expectFailure(post(address("https://localhost")), Kind::misnamed, "does not name localhost");

    shell(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=other "
        "-keyout other-key.pem -out other.pem 2>/dev/null");
    const std::string other = (folder / "other.pem").string();
    const std::string gone = (folder / "gone.pem").string();
    const std::string copied =
        signedCertificate("copied", "localhost", "DNS:localhost,IP:127.0.0.1").string();
    // As a server made them for itself before it had an authority.
    shell(
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj '/CN=Marovelle local "
        "server' -addext subjectAltName=IP:127.0.0.1 -addext basicConstraints=critical,CA:FALSE -keyout "
        "old-copy-key.pem -out old-copy.pem 2>/dev/null");
    const std::string oldCopy = (folder / "old-copy.pem").string();
    // The link that a local server's folder is trusted by, before that server has made its files.
    const std::string unmade = (folder / "unmade").string();
    // The link is made although its target does not exist. The reason wanted for it names the
    // folder behind the link, where the server will put its authority, and not the link itself.
    std::filesystem::create_symlink(folder / "unmade" / "authority.pem", folder / "local-server.pem");
    const std::string local = (folder / "local-server.pem").string();
    // given stands for the player's setting, and nullopt leaves it out so that the default in
    // usual counts. typo goes into rejections, as a path that was set and could not be used; the
    // reason then has to speak of both that path and the default. The row with old-copy.pem gets
    // added advice on copying anew, which copied.pem, a certificate signed by the authority, does
    // not get.
    const struct {
        std::optional<std::string> given;  // by the player, and taken
        std::string usual;                 // the default
        std::string typo;                  // given by the player, and not taken
        std::string reason;
    } trusts[] = {
        {"", other, "",
         "is not trusted. No file is set as trustedauthority, so only the system's authorities count."},
        {other, "", "",
         "It is not signed by the authority in " + other + ", which the setting trustedauthority names."},
        {write("empty.pem", "").string(), "", "",
         "The setting trustedauthority names " + (folder / "empty.pem").string() +
             ", which holds no certificate."},
        {gone, "", "", "The setting trustedauthority names " + gone + ", which is not there."},
        {copied, "", "",
         "The setting trustedauthority names " + copied +
             ", which holds a server's certificate rather than the authority that signs them. To trust"},
        {oldCopy, "", "",
         "The setting trustedauthority names " + oldCopy +
             ", which holds a server's certificate rather than the authority that signs them. A copy of the "
             "server's certificate that was made before the server had an authority of its own " +
             recopy + "."},
        {std::nullopt, gone, "", "is not trusted. No file is set as trustedauthority, so only the system's"},
        {std::nullopt, other, "",
         "It is not signed by the authority in " + other + ", which the game trusts by default."},
        {std::nullopt, gone, folder / "typo.pem",
         "is not trusted. The setting trustedauthority names " + (folder / "typo.pem").string() +
             ", which cannot be read, and " + gone +
             ", which the game trusts by default, is not there either, so only the system's authorities "
             "count. To trust"},
        {std::nullopt, local, "",
         "is not trusted. The game trusts by default the authority of the server started from the same "
         "folder, " +
             unmade +
             "/authority.pem, which is not there yet: that server makes it when it first starts, "
             "with ./run server --data " +
             unmade + ". To trust"},
        {std::nullopt, other, folder / "typo.pem",
         "which cannot be read. It is not signed by the authority in " + other +
             ", which the game trusts by default."},
    };
    for (const auto& [given, usual, typo, reason] : trusts) {
        SCOPED_TRACE(reason);
        // Takes out what the constructor or the row before has set. The default needs no clearing,
        // as each row writes it.
        settings.values.clear();
        if (given) {
            settings.values["trustedauthority"] = *given;
        }
        settings.defaults["trustedauthority"] = usual;
        settings.rejections.clear();
        if (!typo.empty()) {
            settings.rejections["trustedauthority"] = {typo, "told"};
        }
        messages.given.clear();
        const Network::Reply reply = post(address());
        expectFailure(reply, Kind::untrusted, "The certificate of the server at 127.0.0.1:");
        EXPECT_THAT(reply.failure.reason, HasSubstr(reason));
        // An optional without a value equals no string, so the right side is true for the
        // old-copy.pem row alone, and the advice must be absent from the others.
        EXPECT_EQ(reply.failure.reason.find(recopy) != std::string::npos, given == oldCopy);
        EXPECT_EQ(std::ranges::count_if(messages.given,
                                        [](const std::string& told) {
                                            return told.find("holds no certificate") != std::string::npos;
                                        }),
                  given == (folder / "empty.pem").string() ? 1 : 0);
        // The remedy closes the reason in each row, and writes the home folder as ~, though post
        // passes the full path of the settings file.
        EXPECT_THAT(reply.failure.reason,
                    testing::EndsWith(
                        " To trust a server of your own, copy authority.pem from the server's computer "
                        "(from ~/.local/share/marovelle-server there) to "
                        "~/.config/marovelle/marovelle-server.pem on this one, and put "
                        "trustedauthority = marovelle-server.pem in ~/.config/marovelle/settings.ini."));
    }
    EXPECT_EQ(heard, "");
}

// A file that holds a server's certificate and no authority works only until the server makes another, and
// that is told at once. One that holds an authority too goes on working as the server changes its
// certificate, and is not told to be what it already is: the server's certificate.pem with its authority, or
// its authority.pem, which holds the certificate from elsewhere that the server shows, with that one's chain.
TEST_F(NetworkTest, OnlyAFileToTrustThatHoldsNoAuthorityIsToldAtOnce) {
    const auto shown = signedCertificate("shown", "localhost", "DNS:localhost,IP:127.0.0.1");
    const std::string serving = "basicConstraints = critical,CA:FALSE\nsubjectAltName = IP:127.0.0.1\n";
    issued("public", {"Public authority", "basicConstraints = critical,CA:TRUE\nkeyUsage = keyCertSign\n"});
    issued("owners", {"game.example.org", serving, "public"});
    // Written over itself with the signer's certificate behind its own: a server sends its own
    // certificate first and then the one that signed it.
    write("owners.pem", contentOf(folder / "owners.pem") + contentOf(folder / "public.pem"));
    // The first row trusts the server's certificate itself, which is told and does not let the
    // post through either. The second adds the authority that signed it. The third holds
    // public.pem, which signed what is served there, and the peer's own authority as well; neither
    // of these two is told, and both let the post through.
    const struct {
        std::filesystem::path copy;
        std::filesystem::path served;
        bool told;
    } copies[] = {
        {shown, shown, true},
        {write("certificate.pem", contentOf(shown) + contentOf(authority())), shown, false},
        {write("authority.pem", contentOf(authority()) + contentOf(folder / "owners.pem")),
         folder / "owners.pem", false},
    };
    for (const auto& [copy, served, told] : copies) {
        SCOPED_TRACE(copy);
        messages.given.clear();
        settings.values["trustedauthority"] = copy;
        serve(served);
        // The messages are checked before anything is posted, so the warning has to come from
        // making the network and not from a failed connection.
        HttpsNetwork network(settings, messages);
        if (told) {
            EXPECT_THAT(messages.given,
                        testing::ElementsAre(testing::AllOf(
                            testing::StartsWith("The setting trustedauthority names " + copy.string() +
                                                ", which holds a server's certificate. Trust the server's "
                                                "authority instead"),
                            HasSubstr("copy authority.pem from the server's computer"))));
        } else {
            EXPECT_THAT(messages.given, testing::ElementsAre());
        }
        EXPECT_EQ(post(network, address()).body.has_value(), !told);
    }
    messages.given.clear();
    settings.values["trustedauthority"] = authority();
    const HttpsNetwork trustingTheAuthority(settings, messages);
    EXPECT_THAT(messages.given, testing::ElementsAre());
}

// Each clock in a text as the failure gives it, where "{clock}" stands.
std::string atClock(std::string text, const std::string& clock) {
    // The search goes on from the place just filled in, and ends because a clock's text does not
    // hold the mark itself. A text may hold several marks: the cause for bygone has two. 7 is the
    // length of "{clock}".
    for (std::size_t at = text.find("{clock}"); at != std::string::npos; at = text.find("{clock}", at)) {
        text.replace(at, 7, clock);
    }
    return text;
}

// A certificate that a trusted authority signed and that is still refused is told by its cause, with the
// remedy for that cause alone, and not as one that nobody trusted signed; so is one whose chain the server
// left out, and one whose authority the game trusts but has run out, which Qt leaves out of what it trusts.
TEST_F(NetworkTest, ATrustFailureIsToldByItsCause) {
    // Whole days on either side of now, in the order earlier, behind, now, ahead, later, so that
    // the time the test takes cannot move a certificate in or out of its dates.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime ahead = now.addDays(3);
    const QDateTime later = now.addDays(5);
    const QDateTime earlier = now.addDays(-5);
    const QDateTime behind = now.addDays(-3);
    const auto at = [](const QDateTime& moment) {
        return moment.toString("yyyy-MM-dd HH:mm").toStdString() + " UTC";
    };
    const std::string serving = "basicConstraints = critical,CA:FALSE\nsubjectAltName = IP:127.0.0.1\n";
    const std::string signing = "basicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign\n";
    // Called for the file authority.pem, which rows below sign with and trust by name; its path is
    // not needed here.
    authority();
    issued("ahead-authority", {"Ahead authority", signing, "", ahead, later});
    // pathlen:0 lets this authority sign servers' certificates but no further authority, and
    // middle, signed next, is one. A signer has to be issued before what it signs, which sets the
    // order of these calls.
    issued("short-authority", {"Short authority", "basicConstraints = critical,CA:TRUE,pathlen:0\n"});
    issued("middle", {"Middle authority", signing, "short-authority"});
    issued("root", {"Public root", signing});
    issued("intermediate", {"Intermediate authority", signing, "root"});
    issued("plain-signer", {"Plain signer", "basicConstraints = critical,CA:FALSE\n", "root"});
    issued("old-authority", {"Old authority", signing, "", earlier, behind});
    // Our own server's, made while its clock was ahead, and one that has run out.
    issued("servers-ahead", {"Marovelle server authority 0A1B2C3D", signing, "", ahead, later});
    // Apart from its names, servers-ahead is issued just as ahead-authority is, dates included,
    // and yet the remedy wanted for it is different: remake the server's own authority rather than
    // get a certificate from a valid one. The same holds for servers-old beside old-authority.
    issued("servers-old", {"Marovelle server authority 5E6F7A8B", signing, "", earlier, behind});
    // The file that a server writes beside a certificate of its owner's: its own authority with that one.
    issued("owners", {"game.example.org", serving, "intermediate"});
    write("looped.pem", contentOf(authority()) + contentOf(folder / "owners.pem"));
    // The game trusts a local server's authority by a link into that server's folder.
    std::filesystem::create_directory(folder / "server");
    std::filesystem::copy_file(folder / "servers-ahead.pem", folder / "server" / "authority.pem");
    // The remedy for an authority reached through this link names the folder server, where it is
    // to be remade, and not the link.
    std::filesystem::create_symlink(folder / "server" / "authority.pem", folder / "local.pem");
    const std::string clocks =
        " If it is this computer's, put it right; if it is the server's, put it right and start the server "
        "again.";
    // The game cannot tell an authority between the certificate and a root from a root of its own.
    const std::string leftOut =
        " It is signed by Intermediate authority, which the server did not send with it, and which this "
        "computer does not have. If Intermediate authority is an authority between it and a root, the "
        "server's owner must send it: put its certificate after the server's own certificate in the server's "
        "certificate.pem, and start the server again. If Intermediate authority is itself a root, sending it "
        "does not help, as this computer has to trust it: save a copy of Intermediate authority's "
        "certificate, from the server's owner, on this computer, and put trustedauthority = that file in "
        "~/.config/marovelle/settings.ini (a file may hold several authorities, one after another).";
    const std::string ranOut = " It was valid from " + at(earlier) + " to " + at(behind) +
                               ", and this computer's clock says {clock}. Either the certificate has run "
                               "out, and the server needs a new one, or one of the two clocks is wrong." +
                               clocks;
    const std::string runOut =
        " Its authority, Old authority, was valid from " + at(earlier) + " to " + at(behind) +
        ", and this computer's clock says {clock}. If this computer's clock is wrong, put it right; if not, "
        "that authority has run out, and the server needs a certificate from one that is valid now. Old "
        "authority is the root that this computer trusts: if its authority has renewed it, a copy of it as "
        "it "
        "is now lets the game in too. Put it in place of the old one in " +
        (folder / "old-authority.pem").string() + ".";
    const std::string remake =
        "on the server's computer remove authority.pem, authority-key.pem and certificate.pem from the "
        "server's folder (~/.local/share/marovelle-server, or the one given with --data) and start the "
        "server "
        "again; then copy its new authority.pem from there over ";
    // Stops in mid-sentence at "To be let in sooner", since the rest depends on how the authority
    // is trusted: for a plain file, remake and the path to copy over; for the link, remaking it in
    // the server's folder is enough on this computer.
    const std::string madeAhead =
        " Its authority, Marovelle server authority 0A1B2C3D, is valid from " + at(ahead) + " to " +
        at(later) +
        ", and this computer's clock says {clock}. If this computer's clock is wrong, put it right. If it is "
        "right, the server's clock was ahead when it made that authority, which the game takes only from " +
        at(ahead) + ". To be let in sooner, ";
    // In the bygone row the certificate and its authority have both run out, and both causes are
    // wanted, the certificate's first. late and late-sent want the same text, whether or not the
    // server sends the old authority. In the two rows with leftOut neither the server nor the
    // trusted file supplies the intermediate; looped.pem does hold the served certificate, and
    // that alone must not make it trusted.
    const struct {
        std::string trusted;  // NAME.pem
        std::string shown;
        Issue issue;
        bool alone;         // sent without the authority that signed it
        std::string cause;  // with {clock} for what this computer's clock says
    } faults[] = {
        {"authority",
         "ahead",
         {"ahead", serving, "authority", ahead, later},
         false,
         " It is valid from " + at(ahead) + " to " + at(later) +
             ", and this computer's clock says {clock}: one of the two clocks is wrong." + clocks},
        {"authority", "expired", {"expired", serving, "authority", earlier, behind}, false, ranOut},
        {"ahead-authority",
         "early",
         {"early", serving, "ahead-authority"},
         false,
         " Its authority, Ahead authority, is valid from " + at(ahead) + " to " + at(later) +
             ", and this computer's clock says {clock}. If this computer's clock is wrong, put it right; if "
             "not, the server needs a certificate from an authority that is valid now. Ahead authority is "
             "the "
             "root that this computer trusts, so nothing that the server's owner sends lets the game in "
             "sooner."},
        {"servers-ahead",
         "remade",
         {"remade", serving, "servers-ahead"},
         false,
         madeAhead + remake + (folder / "servers-ahead.pem").string() + " on this computer."},
        {"local",
         "beside",
         {"beside", serving, "servers-ahead"},
         false,
         madeAhead + "remove authority.pem, authority-key.pem and certificate.pem from " +
             (folder / "server").string() +
             " and start the server again: the game here trusts its new authority by itself, and each other "
             "computer that uses the server has to copy it anew."},
        {"servers-old",
         "outlived",
         {"outlived", serving, "servers-old"},
         false,
         " Its authority, Marovelle server authority 5E6F7A8B, was valid from " + at(earlier) + " to " +
             at(behind) +
             ", and this computer's clock says {clock}. If this computer's clock is wrong, put it right. If "
             "it is right, that authority has run out: " +
             remake + (folder / "servers-old.pem").string() + " on this computer."},
        {"old-authority", "late", {"late", serving, "old-authority"}, true, runOut},
        {"old-authority", "late-sent", {"late-sent", serving, "old-authority"}, false, runOut},
        {"old-authority",
         "bygone",
         {"bygone", serving, "old-authority", earlier, behind},
         true,
         ranOut + runOut},
        {"root", "left-out", {"left-out", serving, "intermediate"}, true, leftOut},
        {"looped", "owners", {"owners", serving, "intermediate"}, true, leftOut},
        {"root",
         "underling",
         {"underling", serving, "plain-signer"},
         false,
         " Its authority, Plain signer, may not sign for servers. The server needs a certificate from an "
         "authority that may."},
        {"authority",
         "client",
         {"client", serving + "extendedKeyUsage = clientAuth\n", "authority"},
         false,
         " It is made for another use than proving a server. The server needs a certificate that is made for "
         "that."},
        {"short-authority",
         "long",
         {"long", serving, "middle"},
         false,
         " Its chain has more authorities below Short authority than that authority allows, which is 0. The "
         "server needs a certificate whose chain is within that length."},
    };
    for (const auto& [trusted, shown, issue, alone, cause] : faults) {
        SCOPED_TRACE(shown);
        // owners was issued above, because looped.pem holds a copy of it; issuing it again would
        // make a new certificate that the copy no longer matches.
        if (shown != "owners") {
            issued(shown, issue);
        }
        // Adds the signer behind the certificate, as a server does that sends its chain. Both
        // files are read before write replaces the first. For long this gives long and middle,
        // which lead up to short-authority in the trusted file.
        if (!alone) {
            write(shown + ".pem",
                  contentOf(folder / (shown + ".pem")) + contentOf(folder / (issue.signer + ".pem")));
        }
        serve(folder / (shown + ".pem"));
        settings.values["trustedauthority"] = folder / (trusted + ".pem");
        heard.clear();
        // The failure reads the clock somewhere between these two, and a minute may turn
        // meanwhile: before can say 10:59, since 11:00, and the reason either. The match is of the
        // whole reason and not of a part, so a remedy for another cause behind the right one fails
        // the test.
        const std::string before = at(QDateTime::currentDateTimeUtc());
        const Network::Reply reply = post(address());
        const std::string since = at(QDateTime::currentDateTimeUtc());
        const std::string opening =
            "The certificate of the server at 127.0.0.1:" + std::to_string(server.serverPort()) +
            " is not trusted.";
        expectFailure(reply, Kind::untrusted, opening);
        EXPECT_THAT(reply.failure.reason,
                    testing::AnyOf(opening + atClock(cause, before), opening + atClock(cause, since)));
        EXPECT_EQ(heard, "");
    }
}

// The remedy names the settings file that the game reads, with the folder that a relative path starts from.
TEST_F(NetworkTest, TheRemedyNamesTheSettingsFileInUse) {
    settings.values["trustedauthority"] = authority();
    // The settings file is not made here: its path is passed for the remedy to name, and
    // marovelle-server.pem is expected beside it, in the same folder. The post fails because the
    // peer still shows its first certificate, which this authority did not sign.
    HttpsNetwork network(settings, messages, replyPatience, folder / "own" / "family.ini");
    EXPECT_THAT(
        post(network, address()).failure.reason,
        testing::EndsWith(" To trust a server of your own, copy authority.pem from the server's computer "
                          "(from ~/.local/share/marovelle-server there) to " +
                          (folder / "own" / "marovelle-server.pem").string() +
                          " on this one, and put trustedauthority = marovelle-server.pem in " +
                          (folder / "own" / "family.ini").string() + "."));
}

// Certificates that a trusted authority signed, with the common name of our own server's, which is no host
// name: only the one that names the address dialled is sent the request, over IPv4 and IPv6 alike.
TEST_F(NetworkTest, NothingIsSentToAServerWhoseCertificateDoesNotNameTheAddressDialled) {
    settings.values["trustedauthority"] = authority();
    // This and here are signed by the same trusted authority and share a common name and
    // family-pc, so the addresses alone decide which one is accepted.
    const auto elsewhere =
        signedCertificate("elsewhere", "Marovelle server", "DNS:family-pc,IP:192.0.2.9,IP:2001:db8::9");
    const auto here = signedCertificate("here", "Marovelle server", "DNS:family-pc,IP:127.0.0.1,IP:::1");
    // The third row dials the same address in its long form. The reason still gives ::1, and the
    // certificate's entry for ::1 matches, so addresses are compared by value and not by spelling.
    const struct {
        QHostAddress at;
        std::string dialled;
        std::string host;  // as the failure names it
    } peers[] = {{QHostAddress::LocalHost, "127.0.0.1", "127.0.0.1"},
                 {QHostAddress::LocalHostIPv6, "[::1]", "::1"},
                 {QHostAddress::LocalHostIPv6, "[0:0:0:0:0:0:0:1]", "::1"}};
    for (const auto& [at, dialled, host] : peers) {
        SCOPED_TRACE(dialled);
        // A skip ends the whole test and not just the row; IPv4 comes first, so a computer without
        // IPv6 has still had that one checked.
        if (!listenOn(at)) {
            GTEST_SKIP() << "This computer has no " << at.toString().toStdString() << " to listen on.";
        }
        serve(elsewhere);
        // One network makes the two refused attempts and the accepted one. The second attempt
        // shows that a refused connection is not taken up again as a good one, and the last post
        // that the refusal does not outlive the certificate it was for.
        HttpsNetwork network(settings, messages);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            heard.clear();
            // An IPv6 address stands in brackets before the port and without them where the reason
            // names the host: "at [::1]:" and the port, but "does not name ::1".
            expectFailure(post(network, address("https://" + dialled)), Kind::misnamed,
                          "The certificate of the server at " +
                              (at == QHostAddress::LocalHost ? host : "[" + host + "]") + ":" +
                              std::to_string(server.serverPort()) + " does not name " + host + ".");
            EXPECT_EQ(heard, "");
        }
        serve(here);
        EXPECT_EQ(post(network, address("https://" + dialled)).body, "systemResult=2");
        EXPECT_THAT(heard, testing::StartsWith("POST /page "));
    }
}

// Qt takes the common name for a name where the name entries hold only addresses, which the game does not.
TEST_F(NetworkTest, NothingIsSentToAServerThatOnlyItsCommonNameCallsByTheNameDialled) {
    settings.values["trustedauthority"] = authority();
    // The common name is the very name dialled, so the post would go through if common names
    // counted beside address entries.
    serve(signedCertificate("addresses", "localhost", "IP:192.0.2.1"));
    // What it does name, where the server may well have been started with the name dialled.
    expectFailure(
        post(address("https://localhost")), Kind::misnamed,
        "does not name localhost. It names only 192.0.2.1. Set servername to that; or, to reach the "
        "server as localhost, its owner must put that name in its certificate.");
    // Nor a link-local address, which the game's servername refuses.
    serve(signedCertificate("link-local", "localhost", "IP:fe80::1"));
    expectFailure(
        post(address("https://localhost")), Kind::misnamed,
        "does not name localhost. It names only fe80::1, which no game can dial: to reach the server "
        "as localhost, its owner must put that name in its certificate.");
    // A name entry that stands for any one name is no servername itself.
    serve(signedCertificate("wildcard", "localhost", "DNS:*.example.org"));
    expectFailure(post(address("https://localhost")), Kind::misnamed,
                  "does not name localhost. It names only *.example.org. Set servername to that, with the "
                  "server's own name in place of the *; or, to reach the server as localhost, its owner must "
                  "put that name in its certificate.");
    // An entry with a zero byte in it, "game.example.org" NUL ".evil.com", is shown escaped, and never given
    // to dial; the one beside it is.
    const std::string zeroByte = "821a67616d652e6578616d706c652e6f7267002e6576696c2e636f6d";
    // openssl takes the bytes after DER: as the extension's whole value. The name cannot be given
    // as text, since a zero byte would end the command's argument.
    serve(signedCertificate("zero", "localhost", "DER:301c" + zeroByte));
    expectFailure(post(address("https://localhost")), Kind::misnamed,
                  "does not name localhost. It names only game.example.org\\0.evil.com, which no game can "
                  "dial: to reach the server as localhost, its owner must put that name in its certificate.");
    serve(signedCertificate("zero-and-one", "localhost",
                            "DER:302e" + zeroByte + "821067616d652e6578616d706c652e6f7267"));
    expectFailure(post(address("https://localhost")), Kind::misnamed,
                  "does not name localhost. It names only game.example.org\\0.evil.com and game.example.org. "
                  "Set servername to game.example.org; or, to reach the server as localhost, its owner must "
                  "put that name in its certificate.");
    EXPECT_EQ(heard, "");
}

// Makes self-signed certificates and asks certificateNames directly, with no server or handshake.
// Each call of made writes over the last made.pem, whose certificate has been read into memory by
// then.
struct CertificateNames : ScratchFolder {
    // A certificate with the common name and the name and address entries (as openssl writes them) given.
    QSslCertificate made(const std::string& commonName, const std::string& names) const {
        // names goes to the shell without quotes, so it may hold no spaces, unlike commonName.
        // With no names the extension is left out altogether, which is the case where the common
        // name counts.
        shell("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj '/CN=" +
              commonName + "' " + (names.empty() ? "" : "-addext subjectAltName=" + names) +
              " -keyout key.pem -out made.pem 2>/dev/null");
        return QSslCertificate(contentOf(folder / "made.pem").c_str());
    }
};

// The rule's own cases are with it, where the server reads names by it too; these show that the game reads
// the certificate that Qt gives it by that rule.
TEST_F(CertificateNames, AnAddressIsFoundOnlyAmongTheAddressesAndANameAmongTheNames) {
    const std::string ours = "Marovelle server";
    const struct {
        std::string commonName;
        std::string entries;
        std::map<std::string, bool> hosts;
    } certificates[] = {
        {ours,
         "DNS:family-pc,IP:127.0.0.1,IP:2001:db8::9",
         {{"FAMILY-PC.", true}, {"::ffff:127.0.0.1", false}, {"2001:0db8:0:0:0:0:0:9", true}}},
        {"family-pc", "", {{"family-pc", true}, {"127.0.0.1", false}}},
        {"evil-pc", "IP:192.0.2.1", {{"evil-pc", false}, {"192.0.2.1", true}}},
        {ours,
         "DNS:*.example.org,DNS:xn--bcher-kva.example",
         {{"game.example.org", true}, {"bücher.example", true}}},
    };
    for (const auto& [commonName, entries, hosts] : certificates) {
        const QSslCertificate certificate = made(commonName, entries);
        // Qt gives a null certificate for text that it cannot read. Stopping here keeps the rows
        // that expect false from passing on an empty certificate.
        ASSERT_FALSE(certificate.isNull());
        for (const auto& [host, named] : hosts) {
            EXPECT_EQ(certificateNames(certificate, QString::fromStdString(host)), named)
                << commonName << " with " << entries << " for " << host;
        }
    }
}

TEST_F(NetworkTest, InAReplayRepliesKeepToTheSimulatedClock) {
    // A reply is handed over on the third tick. With no answer set, the failure comes after 15
    // seconds as counted in ticks, which is also the time that its reason gives.
    EXPECT_EQ(ticksUntilReply(), 3);
    answer.reset();
    EXPECT_EQ(ticksUntilReply(), 15 * ticksPerSecond);
    EXPECT_EQ(lastFailure.kind, Kind::unreachable);
    EXPECT_THAT(lastFailure.reason, HasSubstr("nothing came back within 15 seconds"));
}

}  // namespace
}  // namespace marovelle
