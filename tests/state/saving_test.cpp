/*
 * Saves and loads a game root against a store and a vault held in memory, and checks what
 * survives. The store keeps written and flushed values apart, so a test can end the game between
 * the two. The save functions each cover their own group of keys, secrets go to the vault, and the
 * skit has a loader of its own. Tests change fields, save, reload with loadFromDisk and compare.
 */
#include "state/saving.h"

#include <gmock/gmock.h>

#include "state/state_test.h"

namespace marovelle {
namespace {

struct Saving : StateTest {
    Saving() {
        loaddata(root);
        // Marks the game as begun, so that what a test saves is read back by the next load instead
        // of being taken for a new game.
        root.firsttime = Flag::on;
    }

    // As after the game was ended without warning.
    void loadFromDisk() {
        // Values written but not flushed are lost here, so a save that did not flush would be
        // noticed.
        store.written = store.flushed;
        loaddata(root);
    }
};

TEST_F(Saving, ANewGameHasItsDefaultsAndAnAccount) {
    const std::pair<const char*, Value> defaults[] = {
        {"o1", 0},
        {"o12", 5000},
        {"o47", 0},
        {"o48", 1},
        {"c140", -1},
        {"giftname140", "小雏菊"},
        {"qc150", 1},
        {"lag", 2},
        {"passx", ""},
        {"saveslot1", {}},
        {"namex21", "Character Name"},
        {"shieldcoloralt7", "0x000014"},
        {"ypos2", 436},
        {"xpos3x7", 280},
        {"propypos10x9", 435},
        {"propxpos7x3", 600},
        {"skitemote2m100", 2},
        {"skittitlem", "Skit Title"},
        {"goducktimer18", 105},
        {"psleec", 13},
    };
    for (const auto& [name, value] : defaults) {
        ASSERT_NE(root.findField(name), nullptr) << name;
        EXPECT_EQ(root.field(name), value) << name;
    }
    EXPECT_THAT(root.accountx.text(), testing::MatchesRegex("[1-9][0-9]{8}"));
    EXPECT_THAT(root.friendid.text(), testing::MatchesRegex("[A-HJ-NP-Z1-9]{7}"));
    EXPECT_THAT(root.secretid.text(), testing::MatchesRegex("[A-HJ-NP-Z1-9]{12}"));
    // Making up the new account and its defaults must not write to the store by itself.
    EXPECT_TRUE(store.written.empty());
}

TEST_F(Saving, EachSaveFlushesExactlyItsOwnKeys) {
    const std::pair<bool (*)(GameRoot&), std::size_t> saves[] = {
        {savex, 664}, {savescene, 1485}, {savechar, 1880}, {savex2, 3205}};
    for (const auto& [save, keys] : saves) {
        // Without this the keys of the earlier saves would be counted again. The counts are exact,
        // so a field added to a group or taken from it changes the number here.
        store.written.clear();
        EXPECT_TRUE(save(root));
        EXPECT_EQ(store.flushed.size(), keys);
    }
}

TEST_F(Saving, ValuesComeBackUncheckedAndOfTheSameKind) {
    // Odd values must return as they were, "lots" for a number included. The text " 2" still
    // equals Flag::on, so the game counts as begun.
    const std::pair<const char*, Value> saved[] = {
        {"firsttime", " 2"},
        {"o1", "lots"},
        {"xpos3", 0.1},
        {"scenechat5x2", "你好，世界"},
        {"namex20", "42"},
        {"head4", 9},
        {"haircolor1", "0x020202"},
        {"secretid", "ABC"},
        {"passx", "密码"},
    };
    for (const auto& [name, value] : saved) {
        root.field(name) = value;
    }
    // Neither of these is saved: after the load the hat is back at its default 1 and o6 at 0.
    root.hat[swapSlot] = root.o[6] = 9;
    savex(root);
    savescene(root);
    savechar(root);
    loadFromDisk();
    for (const auto& [name, value] : saved) {
        EXPECT_EQ(root.field(name), value) << name;
        EXPECT_EQ(root.field(name).isText(), value.isText()) << name;
    }
    EXPECT_EQ(root.hat[swapSlot], 1);
    EXPECT_EQ(root.o[6], 0);
    EXPECT_FALSE(store.flushed.contains("passx") || store.flushed.contains("secretid"));
}

TEST_F(Saving, AMissingKeyLeavesItsDefault) {
    store.flushed = {{"firsttime", 2.0}, {"firsttime2", 2.0}, {"o1", 70.0}, {"skitbgm2", 9.0}};
    loadFromDisk();
    EXPECT_EQ(root.o1, 70);
    EXPECT_EQ(root.xposx(8, 1), 780);
    EXPECT_EQ(root.answer3x[5], "");

    // The store has no skitbgm3, so loadSkit must put the default 1 over this 5 rather than leave
    // it.
    root.skitbgm[3] = 5;
    loadSkit(root);
    EXPECT_EQ(root.skitbgm[2], 9);
    EXPECT_EQ(root.skitbgm[3], 1);
}

TEST_F(Saving, AResetStartsANewGameWithinTheSameRun) {
    const Value account = root.accountx;
    root.o1 = 500;
    root.passx = "old";
    root.saveslot1 = 3;
    root.checkterms = Flag::on;
    savex(root);
    forgetSavedGame(root);
    // With the saved game forgotten, loading brings defaults and a new account into the same root,
    // but saveslot1 and checkterms outlast it.
    loaddata(root);
    EXPECT_EQ(root.firsttime, Flag::off);
    EXPECT_EQ(root.o1, 0);
    EXPECT_EQ(root.passx, "");
    EXPECT_NE(root.accountx, account);
    EXPECT_EQ(root.saveslot1, 3);
    EXPECT_EQ(root.checkterms, Flag::on);
}

TEST_F(Saving, TheSkitIsReadOnlyByItsLoaderAndOnlyWhileTheStoreSaysSo) {
    savex(root);
    loadSkit(root);
    root.skitchatm(2, 100) = "再见";
    savex2(root);
    loadFromDisk();
    // The skit is on the disk by now, yet loaddata leaves its default; the text appears once
    // loadSkit runs.
    EXPECT_EQ(root.skitchatm(2, 100), "");
    loadSkit(root);
    EXPECT_EQ(root.skitchatm(2, 100), "再见");

    // With the flag stored as off, loadSkit keeps what is in memory and turns the flag on.
    root.firsttime2 = Flag::off;
    savex(root);
    root.skitchatm(2, 100) = "in memory";
    loadSkit(root);
    EXPECT_EQ(root.skitchatm(2, 100), "in memory");
    EXPECT_EQ(root.firsttime2, Flag::on);
}

TEST_F(Saving, APlainSecretMovesToTheVaultOnceThatTakesIt) {
    store.flushed = {{"firsttime", 2.0}, {"passx", "plain"}, {"secretid", "stale"}};
    vault.secrets = {{"secretid", "kept"}};
    loadFromDisk();
    EXPECT_EQ(root.passx, "plain");
    // Where both hold the secret, the vault wins over the plain copy in the store.
    EXPECT_EQ(root.secretid, "kept");

    vault.refuses = true;
    EXPECT_FALSE(savex(root));
    // The plain copy is still the only lasting one, so it must stay until the vault has accepted
    // the secret.
    EXPECT_TRUE(store.flushed.contains("passx"));

    vault.refuses = false;
    EXPECT_TRUE(savex(root));
    EXPECT_EQ(vault.secrets["passx"], "plain");
    EXPECT_FALSE(store.flushed.contains("passx") || store.flushed.contains("secretid"));
}

TEST_F(Saving, AGameThatCannotBeSavedLeavesTheOldAccountsSecretsAlone) {
    vault.secrets = {{"secretid", "of the game on the disk"}};
    store.refuses = true;
    EXPECT_FALSE(savex(root));
    // The root holds a newly made secretid. Had it replaced this one, the game still on the disk
    // would have lost its own.
    EXPECT_EQ(vault.secrets["secretid"], "of the game on the disk");
}

}  // namespace
}  // namespace marovelle
