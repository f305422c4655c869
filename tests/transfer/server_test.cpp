// Two games and the real server between them.

#include <QDateTime>
#include <QProcess>
#include <cmath>
#include <map>

#include "platform/scratch_folder.h"
#include "replay/finder.h"
#include "stage/text_field.h"
#include "state/attribute.h"
#include "transfer/record_names.h"
#include "transfer/steps.h"

namespace marovelle {
namespace {

// Runs the real server as a child process on a scratch folder, with one QProcess that is started,
// killed and started again. Each start writes the settings anew, so a Session must be made after
// it to be given the current port.
struct RealServer : ScratchFolder {
    void SetUp() override { start(folder / "server" / "authority.pem"); }

    void TearDown() override { stop(); }

    // Starts the server on its folder, and sets the game to reach it and to trust `trusted`.
    void start(const std::filesystem::path& trusted) {
        // Port 0 lets the system pick a free port, so the number has to be learnt from the
        // server's first line of output.
        server.start(MAROVELLE_SERVER, {"--data", (folder / "server").c_str(), "--port", "0"});
        ASSERT_TRUE(server.waitForReadyRead());
        const std::string port = server.readLine().trimmed().split(':').last().toStdString();
        settings = write("settings.ini", serverSettings(port, trusted));
    }

    void stop() {
        server.kill();
        // The wait lets the process really end before its folder is changed or the same QProcess
        // is started again.
        server.waitForFinished();
    }

    QProcess server;
    std::filesystem::path settings;
};

// The password is changed after the upload is sent but before its answer arrives, and the field
// then shows the one that was sent. The signs = and & and the non-ASCII letters in it would spoil
// a form-encoded request if they went unescaped.
TEST_F(RealServer, AnAccountMovesToAFreshDeviceAndOutlastsAnAbruptEnd) {
    Session old({.settings = settings});
    play(old, openUpload + R"(
        set slot 7
        set namex1 "兔 & Co"
        set haircolor1 "0x12AB34"
        set stance1 300
        call savechar
        set o1 4321
        set c140 3
        set xp150 77
        set highscore16 9
        type pass "p=1&q 密"
        tap transferbt
        expect-frame tpro 2
        type pass "second thoughts"
        tick 3
        expect-frame transferr 3
        expect-frame transfer 2
        expect-frame tpro 1
        expect-text pass "p=1&q 密"
        audit
        restart
        wait mapx 3
        expect passx "p=1&q 密"
        expect o21 1)");

    Session fresh({.seed = 2, .settings = settings});
    // The first try is made without typing a password and must fail; the second, with the uploaded
    // password, succeeds in the same dialog.
    play(fresh, openRestore + keyIn(old.field("accountx").text()) + R"(
        tap restorebt
        tick 3
        expect-text datax "Data Transfer Fail"
        expect-frame dataxx 2
        expect fails 4
        audit
        tap resultx
        expect-frame resultx 1
        type pass "p=1&q 密"
        tap restorebt
        tick 3
        expect-text datax "Data Transfer Success"
        expect-frame dataxx 1
        audit
        expect-stored slot 1
        expect-stored tutorial 2
        restart
        wait mapx 3)");
    // Compared after both games have restarted, so these values come from what was saved and not
    // from what was left in memory.
    for (const char* name : {"accountx", "passx", "secretid", "friendid", "namex1", "haircolor1", "stance1",
                             "o1", "o21", "c1", "c140", "xp150", "highscore16", "namex20"}) {
        EXPECT_EQ(fresh.field(name), old.field(name)) << name;
    }
    EXPECT_TRUE(fresh.stored(fresh.root().savedFields(SaveGroup::scenes).front().key).isSet());
}

// The character leaves slot 3 and arrives in slot 1. The taker asks a second time after delbt and
// lands on frame 3 of inprogress, yet importbt still brings in the character that the first
// request found.
TEST_F(RealServer, ACharacterTravelsWholeByItsCode) {
    Session giver({.settings = settings});
    play(giver, openExport + R"(
        set slot 3
        set namex3 "a&b=c 小兔"
        set answer8x3 "100% + 胡萝卜"
        set shieldcoloralt3 "0x00FF7F"
        set stance3 420
        tap exportx.exportbt
        tick 3
        expect-frame exportx 3
        expect exporttimer >= 118
        audit)");
    const std::string code = textIn(*findClip(giver.root(), "showid"))->text();

    Session taker({.seed = 2, .settings = settings});
    play(taker, openImport + keyIn(code) + R"(
        tap restorebt
        tick 3
        expect-text importx.char.namex.namex "a&b=c 小兔"
        audit
        tap delbt
        tap restorebt
        tick 3
        expect-frame inprogress 3
        audit
        tap inprogress.closebt
        tap importx.importbt
        expect-frame importx 1
        expect-shown char
        tap custombox.closebt
        expect-stored namex1 "a&b=c 小兔")");
    EXPECT_TRUE(taker.root().character(1) == giver.root().character(3));
}

// Values that a damaged or repaired save may hold in a field of each kind, each with the value that the game
// reads it as, and so would have used, in that kind.
struct OddValue {
    Value held;
    Value used;
};

// Each of these characters takes three bytes in UTF-8, so substr(3) below drops exactly one and
// leaves 39. This must stay above oddValues, which uses it while being initialised.
const std::string fortyHan = [] {
    std::string han;
    for (int count = 0; count < 40; ++count) {
        han += "兔";
    }
    return han;
}();

// Integers are cut toward zero (-2.75 gives -2) and held to the 32-bit range (1e300 gives
// 2147483647). Colours keep their low 24 bits, so 0x12345678 gives 0x345678. Text loses control
// characters below 0x20 but keeps 0x7F, has each broken byte replaced, and ends at 40 UTF-16
// units: after 39 characters the emoji, which needs two, is dropped whole. The literal after \x01
// is split because the b would otherwise be read as part of the escape.
const std::map<AttributeKind, std::vector<OddValue>> oddValues{
    {AttributeKind::integer,
     {{"m3", 0},
      {std::nan(""), 0},
      {1e300, 2147483647},
      {-INFINITY, -2147483648.0},
      {-4e9, -2147483648.0},
      {" 0x1F ", 31},
      {2.75, 2},
      {-2.75, -2},
      {1e-300, 0},
      {"", 0},
      {Value(), 0},
      {"-17", -17}}},
    {AttributeKind::colour,
     {{"", "0x000000"},
      {"red", "0x000000"},
      {"0xabc", "0x000ABC"},
      {0x12345678, "0x345678"},
      {-1, "0xFFFFFF"},
      {std::nan(""), "0x000000"},
      {Value(), "0x000000"},
      {"0xfff0e2", "0xFFF0E2"}}},
    {AttributeKind::text,
     {{"a\x01"
       "b\tc\nd\x7F",
       "abcd\x7F"},
      {fortyHan + "兔兔", fortyHan},
      {fortyHan.substr(3) + "😀", fortyHan.substr(3)},
      {"\xFF\xC3(", "\uFFFD\uFFFD("},
      {0x1p140, "1393796574908163946345982392040522594123"},
      {std::nan(""), "NaN"},
      {-2.5, "-2.5"},
      {Value(), ""}}},
};

// Gives each of the named fields odd values of its kind in turn, and says what each should come back as.
struct OddFields {
    void give(Value& field, const std::string& name, AttributeKind kind) {
        const std::vector<OddValue>& odd = oddValues.at(kind);
        // The count for a kind starts at zero and wraps round: with twelve integer values, the
        // thirteenth integer field gets "m3" again. A list is thus covered in full only if there
        // are at least as many fields of its kind.
        const OddValue& value = odd[used[kind]++ % odd.size()];
        field = value.held;
        expected[name] = value.used;
    }

    std::map<AttributeKind, std::size_t> used;
    std::map<std::string, Value> expected;
};

TEST_F(RealServer, AnAccountOfOddValuesIsTakenAndComesBackAsTheGameUsedIt) {
    Session old({.settings = settings});
    play(old, "home");
    // The number and the secret id name and guard the account: they are only written oddly.
    const std::string account = old.field("accountx").text();
    // Both are read before the loops below overwrite fields, since the expectations and the
    // restore need them in their plain form.
    const std::string secret = old.field("secretid").text();
    OddFields odd;
    for (const TravellingField& field : progressFields()) {
        odd.give(old.field(field.name), field.name, field.kind);
    }
    for (const AttributeInfo& info : lookAttributes()) {
        const std::string name = std::string(info.name) + std::to_string(accountSlot);
        odd.give(old.field(name), name, info.kind);
    }
    // These assignments and the matching expectations follow the loops, so that they replace
    // whatever the loops gave the same fields.
    old.field("accountx") = " " + account + " ";
    old.field("secretid") = "\x02" + secret + "\n";
    old.field("firsttime2") = "m3";
    old.field("stance1") = " 300 ";
    // An account that has been uploaded before, whose upload offers the password that it was given then.
    old.field("o21") = " 2.5 ";
    // The control character is dropped and the 40 letters are cut to 32, which is the password
    // that the restore below has to type.
    old.field("passx") = "\x01" + std::string(40, 'p');
    const std::string password(32, 'p');
    odd.expected["passx"] = password;
    odd.expected["accountx"] = Value(account);
    odd.expected["secretid"] = secret;
    odd.expected["stance1"] = 300;
    // The held 2.5 is read as 2, and the upload adds one.
    odd.expected["o21"] = 3;
    // The game changes these by itself as it runs.
    odd.expected.erase("o7");
    odd.expected.erase("staminax");

    // No password is typed here, so the upload goes out with the one already held in passx.
    play(old, R"(tap chatbt
        tap databt
        tap transferbt
        tick 3
        expect-frame transfer 2
        expect-shown numx)");

    Session fresh({.seed = 2, .settings = settings});
    play(fresh, openRestore + keyIn(account) + "type pass \"" + password + R"("
        tap restorebt
        tick 3
        expect-text datax "Data Transfer Success")");
    for (const auto& [name, used] : odd.expected) {
        EXPECT_EQ(fresh.field(name), used) << name << " held " << old.field(name);
    }
}

// The same values as for an account, but over every attribute of a character and by way of an
// export code.
TEST_F(RealServer, ACharacterOfOddValuesIsTakenAndComesBackAsTheGameUsedIt) {
    Session giver({.settings = settings});
    play(giver, openExport + "set slot 3");
    OddFields odd;
    for (const AttributeInfo& info : allAttributes()) {
        const std::string name = std::string(info.name) + "3";
        odd.give(giver.field(name), name, info.kind);
    }
    // Set after the loop, along with its expectation, so that stance3 holds a usable number in an
    // odd spelling.
    giver.field("stance3") = " 300 ";
    odd.expected["stance3"] = 300;
    giver.field("friendid") = "\x01pal\x01";
    play(giver, "tap exportx.exportbt \n tick 3 \n expect-frame exportx 3");
    const std::string code = textIn(*findClip(giver.root(), "showid"))->text();

    Session taker({.seed = 2, .settings = settings});
    play(taker, openImport + keyIn(code) + R"(
        tap restorebt
        tick 3
        tap importx.importbt
        expect-frame importx 1)");
    for (const auto& [name, used] : odd.expected) {
        // The slot number is the last character of the name, so "answer8x3" is looked up as
        // "answer8x1" in the taker.
        const std::string imported = name.substr(0, name.size() - 1) + "1";
        EXPECT_EQ(taker.field(imported), used) << name << " held " << giver.field(name);
    }
}

// A server first started with its clock a week ahead made an authority that is valid only from then on; with
// the clock put right, the game that copied it is refused, and told what to do, which lets it in once done.
TEST_F(RealServer, TheRemedyForAnAuthorityMadeWhileTheClockWasAheadLetsTheGameIn) {
    // SetUp has already started a server with an authority of its own, so that server and its
    // folder must go before another authority is put in place.
    stop();
    std::filesystem::remove_all(folder / "server");
    std::filesystem::create_directory(folder / "server");
    // Gives a UTC time as YYYYMMDDHHMMSSZ, a form that openssl takes for its start and end dates.
    const auto moment = [](int days) {
        return QDateTime::currentDateTimeUtc().addDays(days).toString("yyyyMMddHHmmss").toStdString() + "Z";
    };
    write("ca.cnf",
          "[ca]\ndefault_ca = own\n[own]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
          "default_md = sha256\npolicy = any\nunique_subject = no\n[any]\ncommonName = supplied\n");
    // Without CA:TRUE and keyCertSign the certificate would not count as an authority that may
    // sign others.
    write("authority.ext", "basicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n");
    // The first command makes a key without a passphrase and a request; the second signs the
    // request with that same key. The start lies six days ahead, so the authority is not yet valid
    // when the game meets it. The index and serial files must exist before openssl ca runs.
    shell(
        "touch index.txt && echo 01 >serial && openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 "
        "-nodes "
        "-subj '/CN=Marovelle server authority 0A1B2C3D' -keyout server/authority-key.pem -out authority.csr "
        "2>/dev/null && openssl ca -batch -notext -config ca.cnf -selfsign -keyfile server/authority-key.pem "
        "-startdate " +
        moment(6) + " -enddate " + moment(3650) +
        " -extfile authority.ext -in authority.csr -out server/authority.pem 2>/dev/null");
    // The game trusts a copy outside the server's folder, so replacing the server's authority
    // leaves the old one trusted until the copy is replaced too.
    const auto trusted = folder / "marovelle-server.pem";
    std::filesystem::copy_file(folder / "server" / "authority.pem", trusted);
    start(trusted);

    const std::string upload = openUpload + "type pass \"secret\" \n tap transferbt \n tick 3 \n";
    Session refused({.settings = settings});
    play(refused, upload + "expect-frame transfer 3");
    const std::string remedy =
        "To be let in sooner, on the server's computer remove authority.pem, authority-key.pem and "
        "certificate.pem from the server's folder (~/.local/share/marovelle-server, or the one given with "
        "--data) and start the server again; then copy its new authority.pem from there over " +
        trusted.string() + " on this computer.";
    // The date after "valid from" changes with each run, so just the text before it and the remedy
    // at the end are matched, within one and the same message.
    EXPECT_THAT(refused.messages.given(),
                testing::Contains(testing::AllOf(
                    testing::HasSubstr("Its authority, Marovelle server authority 0A1B2C3D, is valid from"),
                    testing::EndsWith(remedy))));

    // From here the test carries out the remedy in its own order: stop, remove the three files,
    // start, copy.
    stop();
    for (const char* made : {"authority.pem", "authority-key.pem", "certificate.pem"}) {
        std::filesystem::remove(folder / "server" / made);
    }
    start(trusted);
    // The copy has to follow the start, which is when the new authority is made. Without
    // overwrite_existing, copy_file would fail on the old copy.
    std::filesystem::copy_file(folder / "server" / "authority.pem", trusted,
                               std::filesystem::copy_options::overwrite_existing);
    // A new session with the new settings makes the same upload, and now reaches frame 2 instead
    // of 3.
    Session let({.settings = settings});
    play(let, upload + "expect-frame transfer 2");
}

}  // namespace
}  // namespace marovelle
