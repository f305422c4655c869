// The game against a peer that answers whatever the test likes.

#include <map>

#include "platform/https_network.h"
#include "platform/tls_peer.h"
#include "stage/form.h"
#include "transfer/steps.h"

namespace marovelle {
namespace {

using testing::Contains;
using testing::Pair;
using testing::StartsWith;

// A reply that satisfies a restore: result 2 together with a nine-digit account. Further down, the
// same result without an account, or with the eight-digit 12345678, has to fail a restore.
const std::string someAccount = "systemResult=2&xaccountx=123456789";

// The fixture takes server, certificate and answer from TlsPeer and adds a game that trusts this
// certificate. Tests that need other settings or a fresh state build their own Session from
// trusting() or from a file they write.
struct Peer : TlsPeer {
    // Covers replies with status 200. A test that wants another status assigns answer itself, and
    // one that wants silence empties it.
    void reply(const std::string& body) { answer = response("200 OK", body); }
    // value() throws when the body does not decode, so a malformed request fails the test here and
    // not in a later comparison.
    Form heardForm() const { return decodeForm(heardBody()).value(); }

    // Each call writes settings.ini again for the current port. An empty path gives settings
    // without an authority of their own, which makes the peer's certificate untrusted.
    SessionOptions trusting(const std::filesystem::path& authority) const {
        return {.settings = write("settings.ini", serverSettings(port, authority))};
    }

    // Must stay above game: members are initialised in the order of declaration, and trusting()
    // reads port while game is being built.
    const std::string port = std::to_string(server.serverPort());
    Session game{trusting(certificate)};
};

// Everything that is saved, as the game holds it, but for what time and attempts change by themselves.
std::map<std::string, Value> progressOf(Session& game) {
    // The values are copied, not pointed to, so a snapshot taken before a request keeps its
    // contents while the game plays on.
    std::map<std::string, Value> values;
    for (const SaveGroup group : {SaveGroup::progress, SaveGroup::secrets, SaveGroup::characters}) {
        for (const SavedField& field : game.root().savedFields(group)) {
            values[field.key] = *field.value;
        }
    }
    // o21 goes up with an upload attempt even if that fails, so it would differ between two
    // snapshots without any harm done. Erasing a name that is absent does nothing.
    for (const char* name : {"o7", "o21", "staminax"}) {
        values.erase(name);
    }
    return values;
}

// Three scripts for play(). What prepare changes is part of the starting state; send makes the
// request, and failed checks the stage once the ticks have passed.
struct Request {
    std::string prepare;
    std::string send;
    std::string failed;
};

// The order counts: the restore is first and the import last, and other tests pick them with
// front() and back(). Both are sent by tapping restorebt, which is also how a lookup is told from
// a write below.
const std::vector<Request> lookups{
    {openRestore + keyIn("123456789"), "tap restorebt",
     "expect-text datax \"Data Transfer Fail\" \n expect-frame resultx 2 \n expect datatext 3 \n expect "
     "fails 5"},
    {openImport + keyIn("42"), "tap restorebt",
     "expect-frame inprogress 3 \n expect datatext 3 \n expect-hidden importx.importbt"}};

// Upload first, export last, again for front() and back(). A failed upload still counts in o21,
// while a failed export must leave exporttimer at zero or below, so that no cooldown keeps the
// player from trying again.
const std::vector<Request> writes{
    {openUpload + "type pass \"new\"", "tap transferbt",
     "expect-frame transfer 3 \n expect-frame tpro 1 \n expect-hidden numx \n expect o21 1 \n audit"},
    {openExport, "tap exportx.exportbt",
     "expect-frame exportx 2 \n expect-frame tpro 1 \n expect-shown exportfail \n expect exporttimer <= 0 \n "
     "audit"}};

// Plays each request in a session of its own, so that one failure cannot colour the next. A
// request passes if nothing is thrown, the failed script holds, and the saved values equal those
// from before the sending.
void expectFailures(const SessionOptions& options, const std::vector<Request>& requests, int ticks = 3) {
    for (const Request& request : requests) {
        Session game(options);
        play(game, request.prepare);
        // Taken after prepare, since opening dialogs and typing may change saved values that have
        // nothing to do with the failure.
        const auto before = progressOf(game);
        EXPECT_NO_THROW(play(game, request.send + "\n tick " + std::to_string(ticks) + "\n" + request.failed))
            << request.failed;
        // Comparing inside EXPECT_TRUE keeps a failure from printing both maps in full; the
        // prepare script tells which request it was.
        EXPECT_TRUE(progressOf(game) == before) << request.prepare;
    }
}

TEST_F(Peer, EveryRequestFailsCleanlyOnABadPeer) {
    for (const auto& requests : {lookups, writes}) {
        // The body is one that a restore accepts, so the missing authority is what has to make it
        // fail. The 500 reply below carries the same body for the same reason: there the status
        // must decide.
        reply(someAccount);
        expectFailures(trusting({}), requests);
        answer = response("500 Oops", someAccount);
        expectFailures(trusting(certificate), requests);
        // The server still listens but has no answer to give, so the failure has to come from
        // waiting. That is why these scripts run for 360 ticks and not 3.
        answer.reset();
        expectFailures(trusting(certificate), requests, 360);
    }
    // Closing comes last because nothing in this test opens the server again. From here on there
    // is no one to connect to.
    server.close();
    expectFailures(trusting(certificate), lookups);
    expectFailures(trusting(certificate), writes);
}

TEST_F(Peer, LookupsFailCleanlyOnASenselessReply) {
    // In order: nothing at all, a byte that is not valid UTF-8, an unexpected result, an escape
    // cut off in the middle, and a reply that is too long. The last has 37 characters in front of
    // a run that alone fills largestReplyBytes, so it exceeds the limit by 37.
    for (const std::string& body :
         {std::string(), std::string("<html>\xFF"), std::string("systemResult=7"),
          someAccount + "&xmyname=%E5%8", someAccount + "&x=" + std::string(largestReplyBytes, 'x')}) {
        // Cut to 50 characters, or the oversized body would flood the trace.
        SCOPED_TRACE(body.substr(0, 50));
        reply(body);
        expectFailures(trusting(certificate), lookups);
    }
    // These replies decode well but name no usable account: one has none, the other has eight
    // digits. The check is made for the restore alone.
    for (const char* nobody : {"systemResult=2", "systemResult=2&xaccountx=12345678&xo1=5"}) {
        reply(nobody);
        expectFailures(trusting(certificate), {lookups.front()});
    }
}

// Where each dialog says why a transfer failed, and what it says that about.
struct Telling {
    Request request;
    // The text on the stage that expect-text reads, where the short line of a trouble is shown.
    std::string advice;
    std::string after;  // what the dialog adds to the reason
    // The beginning of the message given to the player; a space and the full reason follow it.
    std::string task;
};

// Built from writes and lookups, so it must stay below them: globals in one source file are
// initialised from top to bottom.
const std::vector<Telling> tellings{
    {writes.front(), "transfer.advice", " Try again next time.", "Your game could not be uploaded."},
    {writes.back(), "exportfail.advice", "", "The character could not be exported."},
    {lookups.front(), "resultx.advice", "", "Your game could not be brought back."},
    {lookups.back(), "inprogress.advice", "", "The character could not be fetched."}};

// Trying again is not offered where only a change of settings can help, and the change is to be made in the
// settings file that the game was given.
TEST_F(Peer, AFailedTransferSaysWhatItTriedAndWhy) {
    const std::string peer = "127.0.0.1:" + port;
    const std::string trusted = serverSettings(port, certificate);
    // Trusts the right authority but addresses the peer as localhost, so that the name is the one
    // thing that does not fit the certificate.
    const std::string misnamed =
        "servername = localhost:" + port + "\ntrustedauthority = " + certificate.string();
    // Each row pairs an answer and settings with two texts: line, the short one in the dialog, and
    // reason, the full one in the messages. The row without an answer closes the server for good
    // and must stay last.
    const struct {
        std::optional<std::string> answer;
        std::string settings;
        std::string line;
        std::string reason;
        // Leaves the dialog's own addition off. An upload to a busy server reads "The server is
        // busy. Try again next time.", but with an untrusted certificate it ends after the first
        // sentence.
        bool onlySettingsHelp = false;
        // Skips upload and export where the status is fine and just the body makes no sense. An
        // export, for one, succeeds even on an empty body, as a later test shows.
        bool lookupsOnly = false;
    } troubles[] = {
        {response("200 OK", someAccount), serverSettings(port, {}),
         "The certificate of the server at " + peer + " is not trusted.",
         "The certificate of the server at " + peer +
             " is not trusted. No file is set as trustedauthority, so only the system's authorities count. "
             "To "
             "trust a server of your own, copy authority.pem from the server's computer (from "
             "~/.local/share/marovelle-server there) to " +
             (folder / "marovelle-server.pem").string() +
             " on this one, and put trustedauthority = marovelle-server.pem in " +
             (folder / "trouble.ini").string() + ".",
         true},
        {response("200 OK", someAccount), "servername = 127.0.0.1:" + port + "\ntrustedauthority = typo.pem",
         "The certificate of the server at " + peer + " is not trusted.",
         "The certificate of the server at " + peer + " is not trusted. The setting trustedauthority names " +
             (folder / "typo.pem").string() + ", which cannot be read",
         true},
        {response("200 OK", someAccount), misnamed, "The server's certificate does not name localhost.",
         "The certificate of the server at localhost:" + port + " does not name localhost.", true},
        {response("503 Service Unavailable", ""), trusted, "The server is busy.",
         "The server at " + peer + " is busy (HTTP 503). Try again later."},
        {response("500 Oops", ""), trusted, "The server refused the request.",
         "The server at " + peer + " refused the request (HTTP 500)."},
        {response("200 OK", "systemResult=7"), trusted, "The server refused the request.",
         "The reply of the server at " + peer + " cannot be read.", false, true},
        {std::nullopt, trusted, "No answer from " + peer + ".",
         "No answer from " + peer + ": the connection was refused. Check the address and the port"},
    };
    for (const auto& trouble : troubles) {
        if (!trouble.answer) {
            server.close();
        }
        answer = trouble.answer;
        for (const Telling& telling : tellings) {
            if (trouble.lookupsOnly && telling.request.send != "tap restorebt") {
                continue;
            }
            SCOPED_TRACE(telling.task + " " + trouble.reason);
            // The file lies in folder, and a relative trustedauthority is looked up beside it:
            // typo.pem has to be reported as the path inside folder.
            Session game({.settings = write("trouble.ini", trouble.settings)});
            play(game, telling.request.prepare + "\n" + telling.request.send + "\n tick 3 \n expect-text " +
                           telling.advice + " \"" + trouble.line +
                           (trouble.onlySettingsHelp ? "" : telling.after) + "\" \n audit");
            // Both conditions must hold for the same message. The first ties the task to its
            // reason by the first 20 characters, for instance "Your game could not be uploaded.
            // The certificate of t"; the second looks for the whole reason and allows further text
            // after it.
            EXPECT_THAT(game.messages.given(),
                        Contains(testing::AllOf(StartsWith(telling.task + " " + trouble.reason.substr(0, 20)),
                                                testing::HasSubstr(trouble.reason))));
        }
    }
}

TEST_F(Peer, RequestsHaveTheirAgreedForms) {
    // A single space counts as a password. The colour is sent without its 0x, and o21 goes out as
    // 50 after being set to 49, so the attempt is counted before the form is made.
    play(game, openUpload +
                   "type pass \" \" \n set haircolor1 \"0x020202\" \n call savechar \n set o21 49 \n" +
                   "tap transferbt \n tick 3");
    EXPECT_THAT(heard, StartsWith("POST /tolvenrik/dravelregister.php "));
    // An exact count, so that a variable dropped or added by accident is noticed even if it is not
    // among those named below.
    EXPECT_EQ(heardForm().size(), 601U);
    EXPECT_THAT(heardForm(), testing::IsSupersetOf(Form{
                                 {"passx", " "}, {"haircolor1", "020202"}, {"o21", "50"}, {"c9", "-1"}}));

    // The same game goes on after a restart, and the colour set before savechar must still be
    // there for the export.
    play(game, "restart \n" + openExport + "tap exportx.exportbt \n tick 3");
    EXPECT_THAT(heard, StartsWith("POST /tolvenrik/exportdravel.php "));
    EXPECT_EQ(heardForm().size(), 97U);
    EXPECT_THAT(heardForm(), Contains(Pair("haircolor", "020202")));

    // Leading zeros are dropped from the number: 0042 is sent as 42, and in the restore below
    // 012345678 as 12345678.
    play(game, "restart \n" + openImport + keyIn("0042") + "tap restorebt \n tick 3");
    EXPECT_THAT(heard, StartsWith("POST /tolvenrik/importdravel.php "));
    EXPECT_EQ(heardBody(), "systemCall=checkLogin&accountx=42");

    play(game,
         "restart \n" + openRestore + keyIn("012345678") + "type pass \"a b\" \n tap restorebt \n tick 3");
    EXPECT_THAT(heard, StartsWith("POST /tolvenrik/dravellogin.php "));
    // The space in the password must travel as %20, not as a plus sign.
    EXPECT_EQ(heardBody(), "systemCall=checkLogin&accountx=12345678&passx=a%20b");
}

TEST_F(Peer, ARestoreConvertsWhatItIsGivenAndKeepsItsOwnColoursOtherwise) {
    // Names come back with an x in front. Fractions are cut towards zero (12.7 gives 12, -3.9
    // gives -3), 12ab gives 0, 0x1F gives 31, 4294967297 wraps at 32 bits to 1, and 1e3 between
    // spaces gives 1000. The pose 265 becomes 1, and 12345G is no colour.
    reply(someAccount +
          "&xo1=12.7&xo2=-3.9&xo3=12ab&xo4=0x1F&xo5=4294967297&xo6=%201e3%20&xstance1=265"
          "&xhaircolor1=abcdef&xskincolor1=12345G&xbg1=9");
    // skincolor1 and bg1 get recognisable values first, so that keeping them can be told from
    // taking the reply's 12345G and 9. firsttime2 is not in the reply and must still go from 2 to
    // 1.
    play(game, openRestore + keyIn("123456789") + R"(
        set skincolor1 "0x111111"
        set bg1 4
        set firsttime2 2
        tap restorebt
        tick 3
        tap resultx
        expect mapx 5)");
    // The reply leaves out c1 and myname, which must end up as 0 and empty.
    for (const auto& [name, value] : std::map<std::string, Value>{{"o1", 12},
                                                                  {"o2", -3},
                                                                  {"o3", 0},
                                                                  {"o4", 31},
                                                                  {"o5", 1},
                                                                  {"o6", 1000},
                                                                  {"c1", 0},
                                                                  {"myname", ""},
                                                                  {"stance1", 1},
                                                                  {"haircolor1", "0xabcdef"},
                                                                  {"skincolor1", "0x111111"},
                                                                  {"bg1", 4},
                                                                  {"firsttime2", 1}}) {
        EXPECT_EQ(game.field(name), value) << name;
    }
}

TEST_F(Peer, ARestoreBringsBackEveryUploadedValueButTheSkitsFlag) {
    // The upload is made to learn the names: the reply below is built from whatever the game
    // itself has just sent.
    play(game, openUpload + "type pass \"p\" \n tap transferbt \n tick 3");
    Form values = decodeForm("systemResult=2").value();
    std::map<std::string, std::string> sent;
    for (const auto& [name, value] : heardForm()) {
        // Six digits, which every kind of value takes as they are; a valid account and pose where it matters.
        const std::string mark = name == "accountx"  ? "123456789"
                                 : name == "stance1" ? "12"
                                                     : std::to_string(100000 + sent.size());
        sent[name] = mark;
        values.emplace_back("x" + name, mark);
    }
    // The map would merge repeated names, so this also proves that all 601 are different.
    ASSERT_EQ(sent.size(), 601U);
    reply(encodeForm(values));
    Session fresh(trusting(certificate));
    play(fresh, openRestore + keyIn("123456789") + "tap restorebt \n tick 3 \n expect datatext 2");
    for (const auto& [name, mark] : sent) {
        const Value& held = fresh.field(name);
        // Compares two truths: every name must hold its mark, plain or as a colour with 0x, except
        // firsttime2, which must not hold it.
        EXPECT_EQ(held == Value(mark) || held == Value("0x" + mark), name != "firsttime2")
            << name << " " << held;
    }
}

TEST_F(Peer, AbsurdNumbersAreTakenAndHarmNothing) {
    play(game, openUpload + "type pass \"p\" \n tap transferbt \n tick 3");
    const Form account = heardForm();
    for (const std::string absurd : {"2147483647", "-2147483648"}) {
        // Starts with a valid account so that the lookup succeeds; the absurd values are appended
        // after it.
        Form values = decodeForm(someAccount).value();
        for (const auto& [name, value] : account) {
            values.emplace_back("x" + name, absurd);
        }
        // One reply serves both the restore and the import into slot 2, so it needs the plain
        // attribute names as well as those of the upload.
        for (const AttributeInfo& info : allAttributes()) {
            values.emplace_back("x" + std::string(info.name), absurd);
        }
        reply(encodeForm(values));
        play(game, "restart \n" + openRestore + keyIn("123456789") + R"(
            tap restorebt
            tick 3
            tap resultx
            tick 30
            set slot 2
            tap profilebt
            tap custombox.importbt
            tap numbt1
            tap restorebt
            tick 3)");
        // The picture itself is not examined. Drawing with such values just has to work.
        game.picture(170, 100);
        // The hats take the absurd number as it is, in slot 1 from the restore and in slot 2 from
        // the import, while colour and pose have to fall back to usable values.
        play(game, "tap importx.importbt \n expect hat1 " + absurd + "\n expect hat2 " + absurd + R"(
            expect haircolor2 "0x020202"
            expect stance2 1
            monkey 150)");
    }
}

TEST_F(Peer, TheSixthWrongLoginEndsTheGame) {
    reply("systemResult=3");
    play(game, openRestore + keyIn("123456789"));
    for (int attempt = 1; attempt <= 6; ++attempt) {
        // Asked before each attempt, so that a game which ends after the fifth wrong login or
        // earlier fails as well.
        EXPECT_FALSE(game.system.quitAsked);
        play(game,
             "tap restorebt \n tap resultx \n expect-frame resultx 3 \n tick 1 \n expect-frame resultx 2");
    }
    EXPECT_TRUE(game.system.quitAsked);
    play(game,
         "restart \n" + openRestore + keyIn("123456789") +
             "tap restorebt \n tick 3 \n expect-text resultx.advice \"Check the number, the password and "
             "your connection.\"");
    // A wrong login is a proper answer from the server, so it must not be reported as a failed
    // transfer.
    EXPECT_THAT(game.messages.given(), testing::Not(Contains(StartsWith("Your game could not"))));
}

TEST_F(Peer, ALookupIsForgottenOnceItsDialogHasBeenClosed) {
    reply(someAccount);
    // The dialog is closed and opened again before any tick, so a reply that was not forgotten
    // would find a dialog to act on. The import is then treated the same way.
    play(game, openRestore + keyIn("123456789") + R"(
        tap restorebt
        press restorer.closebt
        release
        tap restoredatabt
        tick 3
        expect-frame resultx 1
        expect accountx != 123456789
        restart
        )" + openImport +
                   R"(
        tap numbt1
        tap restorebt
        press importx.closebt
        release
        tap custombox.importbt
        tick 3
        expect-frame inprogress 1
        expect-hidden importx.importbt
        expect datatext 1)");
}

TEST_F(Peer, ALateUploadStoresItsPasswordButOnlyForItsOwnAccount) {
    const std::string sendAndClose = R"(type pass "late"
        press transferbt
        release
        press transferr.closebt
        release
        )";
    // The first late reply finds the same account after leaving the dialog, and its password is
    // kept over a restart. The second arrives after the data has been reset, and the new account
    // must not get the old password.
    play(game, openUpload + sendAndClose + R"(
        tap homebt
        tick 3
        restart
        )" + openUpload +
                   R"(
        expect-frame transferr 3
        expect-text pass "late"
        )" + sendAndClose +
                   R"(
        press resetbt
        release
        tap resetdata.yesbt
        tick 3
        expect passx "")");
}

TEST_F(Peer, ALateExportShowsTheCodeThatWasSentAndStartsTheCooldown) {
    play(game, openExport + R"(
        tap exportx.exportbt
        press exportx.cancelbt
        release
        tap custombox.exportbt
        expect-frame exportx 2
        tick 1)");
    // Inserting at 6 before 3 keeps the first comma from shifting the second: 123456789 becomes
    // 123456,789 and then 123,456,789.
    std::string code = *findVariable(heardForm(), "accountx");
    // During the cooldown a press brings up pleasewait and leaves tpro at 1; after the wait the
    // same press moves it to 2.
    play(game, "expect-text showid \"" + code.insert(6, ",").insert(3, ",") + R"("
        tap exportx.closebt
        tap custombox.exportbt
        tap exportx.exportbt
        expect-frame pleasewait 3
        expect-frame tpro 1
        wait exporttimer 1
        tap exportx.exportbt
        expect-frame tpro 2)");
}

TEST_F(Peer, ARefusedExportSaysSoAndTheNextPressTriesANewCode) {
    answer = response("409 Conflict", "");
    play(game,
         openExport + "tap exportx.exportbt \n tick 3 \n expect-shown exportfail \n expect exporttimer <= 0");
    const std::string refused = *findVariable(heardForm(), "accountx");
    play(game, "tap exportfail.closebt \n expect-hidden exportfail \n tap exportx.exportbt \n tick 3");
    const std::string second = *findVariable(heardForm(), "accountx");
    EXPECT_NE(second, refused);

    // For an export the status is enough: an empty body with 200 OK succeeds, where a lookup would
    // fail. The second code was refused like the first, so a third is due.
    reply("");
    play(game, "tap exportx.exportbt \n expect-hidden exportfail \n tick 3 \n expect-frame exportx 3");
    std::string taken = *findVariable(heardForm(), "accountx");
    // Has to come before the commas are inserted, which changes taken itself.
    EXPECT_NE(taken, second);
    play(game, "expect-text showid \"" + taken.insert(6, ",").insert(3, ",") + "\"");
}

TEST_F(Peer, AnUploadWithoutAPasswordIsRefusedAndSaysWhy) {
    // The refused press must not count as an attempt, so o21 stays 0 and transferonce 1. Typing a
    // password in the same dialog is then enough to go on.
    play(game, openUpload + R"(
        tap transferbt
        tick 3
        expect o21 0
        expect transferonce 1
        expect-frame transfer 1
        expect-frame tpro 1
        expect-text transfer "A password is needed"
        type pass "now"
        tap transferbt
        tick 3
        expect o21 1
        expect passx "now")");
    EXPECT_THAT(heardForm(), Contains(Pair("passx", "now")));
}

// Always the lowest, so that what the game takes from it shows.
struct LowestChance : SecureRandom {
    int between(int first, int /*last*/) override { return first; }
};

TEST_F(Peer, WhatGuardsAnAccountComesFromTheSecureSourceAndASeededRunRepeats) {
    LowestChance lowest;
    SessionOptions options = trusting(certificate);
    // The options hold just a pointer, so lowest is declared before guarded and outlives it.
    options.secureRandom = &lowest;
    Session guarded(options);
    play(guarded, openExport + "tap exportx.exportbt \n tick 3");
    // The lowest nine-digit number and a row of the lowest letter show that both values were drawn
    // from secureRandom.
    EXPECT_THAT(heardForm(),
                testing::IsSupersetOf(Form{{"accountx", "100000000"}, {"secretid", "AAAAAAAAAAAA"}}));
    EXPECT_EQ(guarded.field("accountx").text(), "100000000");
    EXPECT_NE(guarded.field("friendid").text(), "AAAAAAA");  // only a name, from the game's own chance

    std::vector<Form> exports;
    for (int run = 1; run <= 2; ++run) {
        // No secureRandom is set here, and two separate sessions have to produce the same export.
        Session seeded(trusting(certificate));
        play(seeded, openExport + "tap exportx.exportbt \n tick 3");
        exports.push_back(heardForm());
        // Adds the account that the game holds to the form that was sent, so that one comparison
        // covers both.
        exports.back().emplace_back("account", seeded.field("accountx").text());
    }
    EXPECT_EQ(exports.front(), exports.back());
    // Shows that the two runs agree on drawn values and not on the constant lowest ones.
    EXPECT_NE(*findVariable(exports.front(), "secretid"), "AAAAAAAAAAAA");
}

}  // namespace
}  // namespace marovelle
