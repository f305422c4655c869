#pragma once
// Stand-ins for the device that touch nothing outside the process and remember what was asked of them.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "stage/device.h"

namespace marovelle {

struct NotedMessages : Messages {
    std::vector<std::string> given;

    void report(const std::string& message) override {
        // Keeps the first of equal messages, so one that is reported on every frame takes a single
        // entry.
        if (std::ranges::count(given, message) == 0) {
            given.push_back(message);
        }
    }
};

struct NotedSound : Sound {
    std::string music;  // empty while none plays
    // Counts each call, even one that names the music already playing.
    int musicStarts = 0;
    std::vector<std::string> effects;

    void playMusic(const std::string& name) override {
        music = name;
        ++musicStarts;
    }
    void stopMusic() override { music.clear(); }
    void playEffect(const std::string& name, double /*volume*/) override { effects.push_back(name); }
    void stopAll() override { stopMusic(); }
};

struct MemoryStore : Store {
    std::map<std::string, StoredValue> written;
    // What stood in `written` at the last flush. A later change shows only in `written` until the
    // next one.
    std::map<std::string, StoredValue> flushed;

    StoredValue get(const std::string& key) const override {
        const auto found = written.find(key);
        return found == written.end() ? StoredValue() : found->second;
    }
    void set(const std::string& key, StoredValue value) override {
        // Setting an empty value removes the key.
        if (std::holds_alternative<std::monostate>(value)) {
            written.erase(key);
        } else {
            written[key] = std::move(value);
        }
    }
    bool flush() override {
        flushed = written;
        return true;
    }
};

struct MemoryVault : Vault {
    std::map<std::string, std::string> secrets;

    std::optional<std::string> read(const std::string& key) override {
        // The key is looked up first because operator[] would add an empty secret for an unknown
        // one.
        return secrets.contains(key) ? std::optional(secrets[key]) : std::nullopt;
    }
    bool write(const std::string& key, const std::string& secret) override {
        secrets[key] = secret;
        return true;
    }
};

struct NotedNetwork : Network {
    struct Request {
        std::string address;
        Form form;
        std::function<void(Reply)> answer;
    };
    std::vector<Request> requests;

    void post(const std::string& address, const Form& form, std::function<void(Reply)> done) override {
        requests.push_back({address, form, std::move(done)});
    }
};

// The values are the ones that the player gave, and the defaults stand where they gave none.
struct MemorySettings : Settings {
    // std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, std::string, std::less<>> values;
    std::map<std::string, std::string, std::less<>> defaults;
    std::map<std::string, Rejected, std::less<>> rejections;

    std::string text(std::string_view name) const override {
        const auto found = values.find(name);
        const auto usual = defaults.find(name);
        return found != values.end()     ? found->second
               : usual != defaults.end() ? usual->second
                                         : std::string();
    }

    bool given(std::string_view name) const override {
        // A rejected value counts as given, although text() ignores rejections and falls back to
        // the default when `values` lacks the name.
        return values.contains(name) || rejections.contains(name);
    }

    std::optional<Rejected> rejected(std::string_view name) const override {
        const auto found = rejections.find(name);
        return found == rejections.end() ? std::nullopt : std::optional(found->second);
    }
};

struct NotedSystem : System {
    std::string clipboard;
    std::vector<std::string> links;
    // Stays set until the owner clears it.
    bool quitAsked = false;

    void copyToClipboard(const std::string& text) override { clipboard = text; }
    void openLink(const std::string& address) override { links.push_back(address); }
    void editText(TextField* /*field*/) override {}
    void quit() override { quitAsked = true; }
};

}  // namespace marovelle
