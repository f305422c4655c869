/*
 * Plays short scripts on the whole game and checks what it asked of sound and system: music,
 * effects, links and quitting. A test makes its own Session, so an option switched off in one does
 * not carry into another.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "replay/script.h"
#include "replay/session.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

using testing::ElementsAre;

TEST(Music, RestartsOnlyWhenTheTrackChangesOrTheGameReturns) {
    Session session;
    const NotedSound& sound = session.sound;
    play(session, "home");
    // Counted after home has begun its music, so that only a restart shows as a difference.
    const int starts = sound.musicStarts;
    play(session, "tap chatbt \n tap homebt");
    EXPECT_EQ(sound.musicStarts, starts);
    play(session, "tap bottombar.vexlobt \n background");
    EXPECT_EQ(sound.music, "");
    play(session, "foreground \n tap chatbt");
    EXPECT_EQ(sound.music, "vexlomusic");
    play(session, "tap homebt");
    EXPECT_EQ(sound.music, "popmusic");
    // With bgmbt tapped, coming back to the foreground must not bring the music back.
    play(session, "tap chatbt \n tap bgmbt \n tap bottombar.vexlobt \n background \n foreground");
    EXPECT_EQ(sound.music, "");
}

TEST(Effects, MatchTheirTableAndObeyTheOption) {
    Session session;
    play(session, "home \n tap chatbt");
    session.sound.effects.clear();
    for (const Sfx effect : {Sfx::clicksfx3, Sfx::star6sfx, Sfx::quack1sfx + 4, Sfx::popupvoice5x2}) {
        playEffect(session.root(), effect);
    }
    // These four taps add just one effect between them, the clickxx at the end of the list.
    play(session, "tap chatbt \n tap sfxbt \n tap fontbt \n tap sfxbt");
    EXPECT_THAT(session.sound.effects,
                ElementsAre("clickclose", "star6sfxx", "quacksfxx5", "popupvoice5x2", "clickxx"));
}

TEST(Links, OpenOnlyAfterTheirAddressHasBeenConfirmed) {
    const QTemporaryDir folder;
    const std::string settings = folder.filePath("settings.ini").toStdString();
    // The temporary stream closes with this statement, so the line is on disk before the Session
    // starts.
    std::ofstream(settings) << "socialsite2x35 = https://example.org/last\n";
    Session session({.settings = settings});
    play(session, R"(home
        tap chatbt
        tap creditsbt
        tap npclistbt
        tap socialbts35.bt2
        expect-text linkx "https://example.org/last"
        audit
        tap confirmgo.closebt
        tap socialbts35.bt2
        tap confirmgo.yesbt)");
    // Two taps on the link but one address: closing confirmgo opened nothing, and only yesbt did.
    EXPECT_THAT(session.system.links, ElementsAre("https://example.org/last"));
}

TEST(BackKey, QuitsOnlyOnAYes) {
    Session session;
    play(session, "home \n key menu \n key back \n key back");
    EXPECT_FALSE(session.system.quitAsked);
    play(session, "tap exitdialog.yesbt");
    EXPECT_TRUE(session.system.quitAsked);
}

}  // namespace
}  // namespace marovelle
