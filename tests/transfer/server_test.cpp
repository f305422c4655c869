// Two games and the real server between them.

#include <QProcess>

#include "platform/scratch_folder.h"
#include "replay/finder.h"
#include "stage/text_field.h"
#include "transfer/steps.h"

namespace marovelle {
namespace {

struct RealServer : ScratchFolder {
    void SetUp() override {
        server.start(MAROVELLE_SERVER, {"--data", (folder / "server").c_str(), "--port", "0"});
        ASSERT_TRUE(server.waitForReadyRead());
        const std::string port = server.readLine().trimmed().split(':').last().toStdString();
        settings = write("settings.ini", serverSettings(port, folder / "server" / "authority.pem"));
    }

    void TearDown() override {
        server.kill();
        server.waitForFinished();
    }

    QProcess server;
    std::filesystem::path settings;
};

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
    for (const char* name : {"accountx", "passx", "secretid", "friendid", "namex1", "haircolor1", "stance1",
                             "o1", "o21", "c1", "c140", "xp150", "highscore16", "namex20"}) {
        EXPECT_EQ(fresh.field(name), old.field(name)) << name;
    }
    EXPECT_TRUE(fresh.stored(fresh.root().savedFields(SaveGroup::scenes).front().key).isSet());
}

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

}  // namespace
}  // namespace marovelle
