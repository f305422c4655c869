#include "replay/session.h"

#include "app/game.h"
#include "platform/file_vault.h"
#include "platform/sealed_vault.h"
#include "platform/sqlite_store.h"
#include "replay/failure.h"
#include "replay/simulated_network.h"
#include "stage/text_field.h"

namespace marovelle {

// What lasts from one launch of the game to its end.
struct Session::Launch {
    explicit Launch(Session& host)
        : store(host.data_, host.messages),
          file(host.data_, host.messages),
          vault(store.hidesSavedGame() ? static_cast<Vault&>(sealed) : file),
          network(host.settings, host.messages, host.settingsFile_),
          stage({host.messages, host.assets, host.art, host.fonts, host.sound, store, vault, network,
                 host.settings, host.system, host.random_, host.secureRandom_}),
          root(launchGame(stage)) {}

    SqliteStore store;
    FileVault file;
    SealedVault sealed;
    Vault& vault;
    SimulatedNetwork network;
    Stage stage;
    GameRoot& root;
};

Session::Session(const SessionOptions& options)
    : data_(options.data),
      settingsFile_(options.settings.empty() ? standardSettingsFile() : options.settings),
      seed_(options.seed),
      secureRandom_(options.secureRandom != nullptr ? *options.secureRandom : seededSecureRandom_) {
    if (data_.empty()) {
        if (!temporary_.emplace().isValid()) {
            throw std::runtime_error("no temporary folder can be made for the saved game");
        }
        data_ = temporary_->path().toStdString();
    }
    if (!options.settings.empty()) {
        settings.load(options.settings);
    }
    restart();
}

Session::~Session() = default;

Stage& Session::stage() {
    return launch_->stage;
}

GameRoot& Session::root() {
    return launch_->root;
}

void Session::tick(int frames) {
    for (int frame = 0; frame < frames && !system.quitAsked; ++frame) {
        launch_->network.tick();
        stage().tick();
    }
}

void Session::press(Point at) {
    if (system.quitAsked) {
        throw StepFailure("a running game", "that it has quit");
    }
    finger_ = at;
    stage().press(at);
}

void Session::release() {
    if (stage().pointerDown()) {
        stage().release(finger_);
    }
}

void Session::tap(Point at) {
    press(at);
    release();
    tick();
}

void Session::type(TextField& field, const std::string& text) {
    stage().run([&] {
        stage().setFocus(&field);
        field.type(text);
    });
}

void Session::restart() {
    launch_.reset();
    sound.stopAll();
    system.quitAsked = false;
    launch_ = std::make_unique<Launch>(*this);
}

Value& Session::field(const std::string& name) {
    Value* value = root().findField(name);
    if (value == nullptr) {
        throw StepFailure("a field " + name, "none");
    }
    return *value;
}

Value Session::stored(const std::string& key) {
    const StoredValue value = launch_->store.flushed(key);
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    return std::holds_alternative<double>(value) ? Value(std::get<double>(value)) : Value();
}

QImage Session::picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    renderer.paint(stage(), image, Qt::black);
    return image;
}

const QImage& Session::windowPicture(QSize pixels, bool fresh) {
    if (fresh) {
        window_.forget();
    }
    // Painted even if the stage says that it has not changed: here more than the window paints it.
    window_.paint(&stage(), pixels, true);
    return window_.image();
}

}  // namespace marovelle
