#pragma once
// The real game on a simulated clock, with its real artwork, text layout, store and network, and nothing
// that reaches the player's screen, speakers, keyring or files. Scripts, tests and the benchmark drive it:
//
//     Session session;
//     play(session, "home \n tap bottombar.chatbt \n tick 30");  // replay/script.h
//     EXPECT_EQ(session.sound.music, "calmmusic");

#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "common/offscreen.h"
#include "platform/file_settings.h"
#include "platform/window_frame.h"
#include "state/game_root.h"

namespace marovelle {

struct SessionOptions {
    std::uint64_t seed = 1;
    std::filesystem::path data = {};       // a temporary folder if empty
    std::filesystem::path settings = {};   // the defaults if empty
    SecureRandom* secureRandom = nullptr;  // the seeded chance if null
};

class Session : OffscreenQt {
public:
    // Launches the game.
    explicit Session(const SessionOptions& options = {});
    ~Session();

    ConsoleMessages messages;
    FileAssets assets{messages};
    ArtLibrary art{assets, messages};
    Fonts fonts;
    Renderer renderer{art, fonts};
    FileSettings settings{messages};
    NotedSound sound;
    NotedSystem system;

    // These two are new after every restart.
    Stage& stage();
    GameRoot& root();

    // Once the game has asked to quit, no more frames run until it is restarted.
    void tick(int frames = 1);

    // One finger, which lets go where it came down.
    void press(Point at);
    void release();

    // Presses, lets go and runs one frame.
    void tap(Point at);

    // Gives an input field the keyboard and replaces its text.
    void type(TextField& field, const std::string& text);

    // Ends the game without warning and launches it again on the same data.
    void restart();

    // A root field by its full name. Throws `StepFailure` if there is no such field.
    Value& field(const std::string& name);

    // What the store held under a key at its last flush.
    Value stored(const std::string& key);

    QImage picture(int width = 1700, int height = 1000);

    // The stage as a window of that many pixels shows it: painted over the last such picture if that is of
    // the same size, unless `fresh`. Valid until the next.
    const QImage& windowPicture(QSize pixels, bool fresh = false);

    // For chance of one's own that follows from the session's seed and leaves the game's alone.
    std::uint64_t nextSeed() { return ++seed_; }

private:
    struct Launch;

    std::optional<QTemporaryDir> temporary_;
    std::filesystem::path data_;
    std::filesystem::path settingsFile_;  // that a remedy names
    std::uint64_t seed_;
    Random random_{seed_};
    SeededSecureRandom seededSecureRandom_{random_};
    SecureRandom& secureRandom_;
    std::unique_ptr<Launch> launch_;
    Point finger_;
    WindowFrame window_{renderer};
};

}  // namespace marovelle
