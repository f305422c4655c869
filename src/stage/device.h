#pragma once
// Everything the game needs of the machine it runs on. `render/` and `platform/` implement these
// interfaces; tests and tools put stand-ins in their place.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace marovelle {

class Artwork;
class Random;
class TextField;
class Typesetter;

// A base for interfaces, which are held by reference and never copied.
class Service {
public:
    Service() = default;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    virtual ~Service() = default;
};

// Tells the player of a problem that the game can live with. The same message is given only once.
class Messages : public Service {
public:
    virtual void report(const std::string& message) = 0;
};

// The files under `assets/`, by their paths from there.
class Assets : public Service {
public:
    // Nothing, and a message, if the file cannot be read.
    virtual std::optional<std::string> read(const std::string& path) = 0;

    // The names of the files directly in a folder, sorted.
    virtual std::vector<std::string> list(const std::string& folder) = 0;
};

// Sounds are named as their files are, without the ending.
class Sound : public Service {
public:
    // Loops from the start, in place of the track that was playing.
    virtual void playMusic(const std::string& name) = 0;
    virtual void stopMusic() = 0;

    // Once, over whatever else is sounding. Volume 1 is normal and 2 the loudest.
    virtual void playEffect(const std::string& name, double volume) = 0;
    virtual void stopAll() = 0;
};

using StoredValue = std::variant<std::monostate, double, std::string>;

// The saved game. A write can be read back at once and reaches the disk, all or nothing, at the next flush.
class Store : public Service {
public:
    virtual StoredValue get(const std::string& key) const = 0;

    // Storing no value removes the key.
    virtual void set(const std::string& key, StoredValue value) = 0;

    // False, and a message, if the disk refused; the writes then wait for the next flush.
    virtual bool flush() = 0;
};

// Protected storage for secrets. Writes last at once.
class Vault : public Service {
public:
    virtual std::optional<std::string> read(const std::string& key) = 0;
    virtual bool write(const std::string& key, const std::string& secret) = 0;
};

using Form = std::vector<std::pair<std::string, std::string>>;

// How long a post waits for its answer, from when it is sent, before the player is told that nothing came
// back. The transfer server reads it from here too, and answers every request within it, less a margin for
// the way there and back.
constexpr std::chrono::seconds replyPatience{15};

class Network : public Service {
public:
    // Why a post came to nothing.
    struct Failure {
        enum class Kind {
            unreachable,  // refused, no route, no such host, or no answer in time
            untrusted,    // no authority that the game trusts signed the server's certificate
            misnamed,     // the certificate is for another host
            busy,         // the server asks to be tried later
            refused,      // any other error status, or a reply that cannot be read
        };

        Kind kind = Kind::refused;
        std::string reason;  // whole sentences for the player, naming the server and what to check
    };

    // The body of a whole reply with a status of 200..299, or why there is none. An untrusted peer, an
    // oversized reply and `replyPatience` without an answer are failures too.
    struct Reply {
        std::optional<std::string> body = {};
        Failure failure = {};  // only read when there is no body
    };

    // Posts URL-encoded variables to an https address. `done` is called once, later, between ticks;
    // wrap it in `Clip::whileAlive`.
    virtual void post(const std::string& address, const Form& form, std::function<void(Reply)> done) = 0;
};

class Settings : public Service {
public:
    // A value that the player's settings gave and the game could not use.
    struct Rejected {
        std::string value;
        std::string told;  // what the game said of it as it started, with the file and line
    };

    // The value of a setting, or its default.
    virtual std::string text(std::string_view name) const = 0;

    // Whether the player's settings gave it a value, whether or not that could be used.
    virtual bool given(std::string_view name) const = 0;

    // The value that the player's settings last gave it, if the game could not use it and so kept another.
    virtual std::optional<Rejected> rejected(std::string_view name) const = 0;
};

class System : public Service {
public:
    virtual void copyToClipboard(const std::string& text) = 0;

    // Opens an http or https address in the browser, and refuses any other.
    virtual void openLink(const std::string& address) = 0;

    // Gives a field the keyboard and the input method, or takes them away when it is null.
    virtual void editText(TextField* field) = 0;

    // Ends the game once the current event is over.
    virtual void quit() = 0;
};

// Chance that guards an account: its number and secret id, and the codes under which characters are shared.
// Nothing that the game shows of its other chance may tell what this draws, so the game takes it from the
// operating system. Replays and tests put a seeded stand-in here, so that a run still repeats.
class SecureRandom : public Service {
public:
    // Uniform over first..last, both included.
    virtual int between(int first, int last) = 0;
};

struct Device {
    Messages& messages;
    Assets& assets;
    Artwork& artwork;
    Typesetter& typesetter;
    Sound& sound;
    Store& store;
    Vault& vault;
    Network& network;
    Settings& settings;
    System& system;
    Random& random;
    SecureRandom& secureRandom;
};

}  // namespace marovelle
