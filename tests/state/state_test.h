#pragma once
// A game root on a device whose store and vault can be looked into, and made to refuse.

#include <gtest/gtest.h>

#include "common/offscreen.h"
#include "state/game_root.h"

namespace marovelle {

struct RefusingStore : MemoryStore {
    bool refuses = false;

    bool flush() override { return !refuses && MemoryStore::flush(); }
};

struct RefusingVault : MemoryVault {
    bool refuses = false;

    bool write(const std::string& key, const std::string& secret) override {
        return !refuses && MemoryVault::write(key, secret);
    }
};

struct OnePrize : Assets {
    std::optional<std::string> read(const std::string& /*path*/) override {
        return "item\tname\n140\t小雏菊\n";
    }
    std::vector<std::string> list(const std::string& /*folder*/) override { return {}; }
};

struct StateTest : testing::Test {
    Offscreen rest;
    OnePrize assets;
    RefusingStore store;
    RefusingVault vault;
    Stage stage{{rest.messages, assets, rest.art, rest.fonts, rest.sound, store, vault, rest.network,
                 rest.settings, rest.system, rest.random, rest.secureRandom}};
    GameRoot& root = stage.makeRoot<GameRoot>();
};

}  // namespace marovelle
