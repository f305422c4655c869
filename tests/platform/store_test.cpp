/*
 * Checks saves, locks and secrets against real files in a scratch folder. A `SqliteStore` keeps
 * what is set in memory until `flush` writes it, so the tests set values, flush, and then open a
 * further store on the same folder to see what reached the file. All stores of a test share
 * `messages`, where each expected complaint must appear and no other. Disk trouble is real here:
 * foreign bytes, a locked database, a file size limit and a killed process.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/database.h"
#include "platform/file_vault.h"
#include "platform/player_folders.h"
#include "platform/scratch_folder.h"
#include "platform/sqlite_store.h"

namespace marovelle {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct StoreTest : ScratchFolder {
    static constexpr int keyCount = 500;

    // Gives every key the same value, so a save that was only partly written would show as two
    // keys that differ.
    static bool saveAll(SqliteStore& store, double value) {
        for (int key = 0; key < keyCount; ++key) {
            store.set("key" + std::to_string(key), value);
        }
        return store.flush();
    }

    // The store is gone when this returns, so callers can damage or lock a file that nothing else
    // has open.
    std::filesystem::path makeSavedGame() {
        SqliteStore store(folder, messages);
        saveAll(store, 1);
        return store.file();
    }

    // Reads through a store of its own, and so sees the file and not what another store still
    // holds in memory.
    StoredValue reopened(const std::string& key) { return SqliteStore(folder, messages).get(key); }
};

TEST_F(StoreTest, KeepsKindsAndOnlyWhatWasFlushed) {
    const std::map<std::string, StoredValue> values{
        {"fraction", 0.1}, {"whole", 999999999.0}, {"digits", "007"},
        {"empty", ""},     {"chinese", "小兔子"},  {"'; DROP TABLE saved; --", std::string("a\0b", 3)},
        {"removed", {}}};
    {
        SqliteStore store(folder, messages);
        // Flushed with a number first, so that the empty value set below has to clear something
        // already in the file.
        store.set("removed", 1.0);
        ASSERT_TRUE(store.flush());
        for (const auto& [key, value] : values) {
            store.set(key, value);
        }
        ASSERT_TRUE(store.flush());
        // Never flushed: `get` sees 5 at once, while `flushed` and every later store still give
        // 999999999.
        store.set("whole", 5.0);
        EXPECT_EQ(store.get("whole"), StoredValue(5.0));
        EXPECT_EQ(store.flushed("whole"), values.at("whole"));
    }
    for (const auto& [key, value] : values) {
        EXPECT_EQ(reopened(key), value) << key;
    }
    EXPECT_THAT(messages.given, ElementsAre());
}

TEST_F(StoreTest, ADamagedFileIsSetAsideAndNeverOverwritten) {
    const std::filesystem::path file = makeSavedGame();
    const std::string sound = contentOf(file);
    // Foreign content, a file cut in half, and a file of full length with 200 bytes overwritten
    // from offset 8192, which leaves the database header intact.
    const std::vector<std::string> damaged{"This is no database, but it is somebody's file.",
                                           sound.substr(0, sound.size() / 2),
                                           std::string(sound).replace(8192, 200, 200, '\x7F')};
    for (const std::string& content : damaged) {
        // Replaces the good file that the round before saved, so each round sets one more file
        // aside, numbered from 1.
        write(file.filename(), content);
        SqliteStore store(folder, messages);
        EXPECT_EQ(store.get("key1"), StoredValue());
        EXPECT_TRUE(saveAll(store, 2));
    }
    ASSERT_EQ(messages.given.size(), damaged.size());
    for (std::size_t index = 0; index < damaged.size(); ++index) {
        const std::string aside = file.string() + ".damaged-" + std::to_string(index + 1);
        EXPECT_THAT(messages.given[index], HasSubstr(aside));
        EXPECT_TRUE(contentOf(aside) == damaged[index]);
    }
    EXPECT_EQ(reopened("key1"), StoredValue(2.0));
}

TEST_F(StoreTest, AGameThatCouldNotBeReadIsNotSavedOverOnceItIsFree) {
    std::optional<Database> other(makeSavedGame());
    other->execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");
    SqliteStore store(folder, messages);
    // The lock ends only after `store` has opened. The file could now be written, but the store
    // never read it and must refuse.
    other.reset();

    EXPECT_FALSE(saveAll(store, 2));
    EXPECT_THAT(messages.given, ElementsAre(HasSubstr("left as it is")));
    EXPECT_EQ(reopened("key1"), StoredValue(1.0));
}

TEST_F(StoreTest, AFlushThatTheDiskRefusesIsWrittenByTheNext) {
    makeSavedGame();
    SqliteStore store(folder, messages);
    rlimit roomy{};
    getrlimit(RLIMIT_FSIZE, &roomy);
    const rlimit full{100, roomy.rlim_max};
    // Past the limit the kernel sends SIGXFSZ, which would end the process; ignored, it lets the
    // write fail with an error instead. Only the soft limit is lowered, so it can be raised again.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    const bool saved = saveAll(store, 2);
    setrlimit(RLIMIT_FSIZE, &roomy);

    EXPECT_FALSE(saved);
    EXPECT_THAT(messages.given, ElementsAre(HasSubstr("could not be saved")));
    EXPECT_EQ(store.get("key1"), StoredValue(2.0));
    EXPECT_EQ(reopened("key1"), StoredValue(1.0));
    // Nothing is set anew: the values of the failed flush must still be waiting.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(reopened("key1"), StoredValue(2.0));
}

TEST_F(StoreTest, AKillLeavesTheStateBeforeOrAfterAFlush) {
    constexpr int kills = 200;
    makeSavedGame();
    Random random(1);
    for (int round = 0; round < kills; ++round) {
        std::array<int, 2> channel{};
        ASSERT_EQ(pipe(channel.data()), 0);
        const pid_t saver = fork();
        if (saver == 0) {
            SqliteStore store(folder, messages);
            double count = std::get<double>(store.get("key0"));
            // A count is reported only after its flush succeeded, so the parent never hears of one
            // that is not in the file.
            while (saveAll(store, ++count) && ::write(channel[1], &count, sizeof count) > 0) {
            }
            _exit(EXIT_FAILURE);
        }
        // While the parent held this end open, the reading loop below would never see the end of
        // the pipe.
        close(channel[1]);
        double lastFlushed = 0;
        ASSERT_GT(read(channel[0], &lastFlushed, sizeof lastFlushed), 0);
        usleep(static_cast<useconds_t>(random.between(0, 3000)));
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
        while (read(channel[0], &lastFlushed, sizeof lastFlushed) > 0) {
        }
        close(channel[0]);

        const SqliteStore store(folder, messages);
        // The kill may fall between a flush and its report: if 8 was the last count heard, the
        // file may hold 8 or 9.
        ASSERT_THAT(std::get<double>(store.get("key0")), testing::AnyOf(lastFlushed, lastFlushed + 1));
        for (int key = 1; key < keyCount; ++key) {
            ASSERT_EQ(store.get("key" + std::to_string(key)), store.get("key0"));
        }
    }
    EXPECT_THAT(messages.given, ElementsAre());
}

TEST_F(StoreTest, OnlyOneGameHoldsADataFolder) {
    std::optional<DataLock> first(folder / "new");
    EXPECT_FALSE(first->heldByAnother());
    EXPECT_TRUE(DataLock(folder / "new").heldByAnother());
    first.reset();
    EXPECT_FALSE(DataLock(folder / "new").heldByAnother());
}

TEST_F(StoreTest, SecretsLastInAFileThatOnlyItsOwnerCanRead) {
    using std::filesystem::perms;
    write("account.json", "{damaged");
    FileVault vault(folder, messages);
    EXPECT_TRUE(vault.write("passx", "秘密\"\n"));
    EXPECT_TRUE(vault.write("empty", ""));

    FileVault again(folder, messages);
    EXPECT_EQ(again.read("passx"), "秘密\"\n");
    EXPECT_EQ(again.read("empty"), "");
    EXPECT_EQ(again.read("secretid"), std::nullopt);
    EXPECT_EQ(status(folder / "account.json").permissions(), perms::owner_read | perms::owner_write);
    EXPECT_EQ(contentOf(folder / "account.json.damaged"), "{damaged");
    EXPECT_EQ(messages.given.size(), 1U);
}

}  // namespace
}  // namespace marovelle
