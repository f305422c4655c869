// marovelle: reads the command line, puts the real device together and plays the game in a window.

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QRandomGenerator>
#include <iostream>

#include "app/game.h"
#include "platform/banner_messages.h"
#include "platform/file_assets.h"
#include "platform/file_settings.h"
#include "platform/game_window.h"
#include "platform/https_network.h"
#include "platform/keyring_vault.h"
#include "platform/mixer.h"
#include "platform/player_folders.h"
#include "platform/sealed_vault.h"
#include "platform/sqlite_store.h"
#include "platform/system_random.h"
#include "render/art_library.h"
#include "render/fonts.h"
#include "render/renderer.h"
#include "stage/random.h"
#include "stage/stage.h"

namespace marovelle {
namespace {

// Tells a script that the command line was wrong, as opposed to EXIT_FAILURE, which means that the
// game could not be played.
constexpr int wrongUsage = 2;
constexpr const char* usage = R"(usage: marovelle [OPTION...]
Dress up characters, stage scenes and tell stories. Escape is the back key.

  --windowed       play in a window instead of on the whole screen
  --data DIR       keep the saved game in DIR instead of ~/.local/share/marovelle
  --settings FILE  read the settings from FILE instead of ~/.config/marovelle/settings.ini
  --help           show this help
  --version        show the version
)";

struct Options {
    bool windowed = false;
    std::filesystem::path data;
    // Empty when no file was named and the standard one does not exist; playGame() then loads no
    // settings.
    std::optional<std::filesystem::path> settings;
};

Options optionsFrom(const QCommandLineParser& line) {
    // Takes the error from the filesystem calls below, which would otherwise throw. The folder may
    // not exist yet on a first launch, which is why its path is made weakly canonical.
    std::error_code ignored;
    Options options{line.isSet("windowed"), standardDataFolder(), std::nullopt};
    if (line.isSet("data")) {
        options.data = line.value("data").toStdString();
    }
    // The keyring knows a saved game by its folder, which must therefore have one spelling.
    options.data =
        std::filesystem::weakly_canonical(std::filesystem::absolute(options.data / "", ignored), ignored);
    if (line.isSet("settings")) {
        // A file that was named is kept even if it does not exist, while the standard one is taken
        // only if it does.
        options.settings = line.value("settings").toStdString();
    } else if (std::filesystem::exists(standardSettingsFile(), ignored)) {
        options.settings = standardSettingsFile();
    }
    return options;
}

// Asked before QGuiApplication is made, since Qt ends the program by itself when it finds no
// display to connect to. QT_QPA_PLATFORM counts too, as a platform chosen there may need neither
// of the others.
bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Puts the device together from locals that refer to one another, so their order matters: each is
// made after those it is given, and they are destroyed in the reverse order. The stage comes last
// and goes first, while all that it was given still exists.
int playGame(const Options& options) {
    BannerMessages messages;
    FileAssets assets(messages);
    ArtLibrary art(assets, messages);
    Fonts fonts;
    Renderer renderer(art, fonts);
    GameWindow window(renderer, fonts, messages);
    window.setIcon(QIcon(QString::fromStdString(assetFolder() / "art/logo/app-icon.svg")));

    // Taken before the store and the keyring are opened, so that a second game on the same folder
    // leaves here without touching the saved game.
    const DataLock lock(options.data);
    if (lock.heldByAnother()) {
        constexpr std::chrono::seconds readingTime{3};
        messages.report("Marovelle is already running with the saved game in " + options.data.string() + ".");
        // The window opens just to show the message. The timer closes it after three seconds,
        // which ends exec(), as it is the last window.
        window.open(false);
        QTimer::singleShot(readingTime, &window, &QWindow::close);
        QGuiApplication::exec();
        return EXIT_FAILURE;
    }

    FileSettings settings(messages);
    if (options.settings) {
        settings.load(*options.settings);
    }
    SqliteStore store(options.data, messages);
    KeyringVault keyring(options.data, messages);
    SealedVault sealed;
    // The choice needs the store to be open already. Both vaults are made either way, and the
    // stage sees only the one chosen here.
    Vault& vault = store.hidesSavedGame() ? static_cast<Vault&>(sealed) : keyring;
    Mixer mixer(sharedDataFolder() / "audio", messages);
    // The network is given a settings path even when no file was loaded: the standard one, if none
    // was named.
    HttpsNetwork network(settings, messages, replyPatience,
                         options.settings.value_or(standardSettingsFile()));
    // The ordinary generator is seeded from the system's, so each launch plays out differently.
    // The stage gets secureRandom beside it as a separate source.
    Random random(QRandomGenerator::system()->generate64());
    SystemRandom secureRandom;

    Stage stage(
        {messages, assets, art, fonts, mixer, store, vault, network, settings, window, random, secureRandom});
    launchGame(stage);
    window.onBackground = [&](bool background) { mixer.setBackground(background); };
    // True asks for the whole screen, so --windowed turns it round.
    window.open(!options.windowed);
    window.setStage(&stage);
    QGuiApplication::exec();
    // The stage is declared after the window and so is destroyed before it. Without this the
    // window would be left with a pointer to a stage that is gone.
    window.setStage(nullptr);
    return EXIT_SUCCESS;
}

// The count is a reference because QGuiApplication keeps one to it for as long as it lives. Here
// it refers to main()'s own parameter, which outlasts the application.
int run(int& count, char** arguments) {
    QCommandLineParser line;
    line.addOptions({QCommandLineOption("windowed"), QCommandLineOption("data", {}, "DIR"),
                     QCommandLineOption("settings", {}, "FILE"), QCommandLineOption("help"),
                     QCommandLineOption("version")});
    // parse() needs no application object, so usage errors, --help and --version are dealt with
    // even where there is no display. The list begins with the program's name, which the parser
    // skips.
    if (!line.parse(QStringList(arguments, arguments + count))) {
        std::cerr << "marovelle: " << line.errorText().toStdString() << '\n' << usage;
        return wrongUsage;
    }
    if (!line.positionalArguments().isEmpty()) {
        std::cerr << "marovelle: Unexpected argument '" << line.positionalArguments().front().toStdString()
                  << "'.\n"
                  << usage;
        return wrongUsage;
    }
    if (line.isSet("help") || line.isSet("version")) {
        // With both options given, the help wins.
        std::cout << (line.isSet("help") ? usage : "Marovelle " MAROVELLE_VERSION "\n");
        return EXIT_SUCCESS;
    }
    if (!hasDisplay()) {
        std::cerr << "marovelle: There is no display to open the game on.\n";
        return EXIT_FAILURE;
    }
    const QGuiApplication application(count, arguments);
    QGuiApplication::setDesktopFileName("marovelle");
    // The window and all else that needs the application are locals of playGame(), and so are gone
    // before the application is destroyed.
    return playGame(optionsFrom(line));
}

}  // namespace
}  // namespace marovelle

int main(int count, char** arguments) {
    return marovelle::run(count, arguments);
}
