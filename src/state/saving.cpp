/*
 * Moves groups of fields between the game root and the device's storage. Most groups go to the
 * plain store, while the secrets go to the vault and are read from the store as a fallback. Two
 * flags in the store, one for the game and one for the skit, decide whether anything is restored.
 * Loading sets defaults first and lays the stored values over them, so a missing key leaves a
 * usable field.
 */
#include "state/saving.h"

#include <iostream>

#include "state/defaults.h"
#include "state/game_root.h"

namespace marovelle {
namespace {

const std::string savedGameKey = "firsttime";
const std::string savedSkitKey = "firsttime2";
const std::string carriedKey = "saveslot1";

// For developers; a release build says nothing.
void trace([[maybe_unused]] const char* line) {
#ifndef NDEBUG
    std::clog << line << '\n';
#endif
}

// An unset field becomes an empty stored value, which `readStored` turns back into unset.
StoredValue toStored(const Value& value) {
    if (value.isNumber()) {
        return value.number();
    }
    return value.isText() ? StoredValue(value.text()) : StoredValue();
}

Value readStored(const Store& store, const std::string& key) {
    const StoredValue stored = store.get(key);
    if (const auto* number = std::get_if<double>(&stored)) {
        return *number;
    }
    const auto* text = std::get_if<std::string>(&stored);
    return text != nullptr ? Value(*text) : Value();
}

bool saveGroup(GameRoot& root, SaveGroup group) {
    for (const SavedField& field : root.savedFields(group)) {
        root.device.store.set(field.key, toStored(*field.value));
    }
    return root.device.store.flush();
}

// A copy that an older game left in the plain store goes only once the vault has the secret.
bool saveSecrets(GameRoot& root) {
    // One refused secret does not stop the loop; the others are still written, and the result
    // reports the failure.
    bool allKept = true;
    for (const SavedField& field : root.savedFields(SaveGroup::secrets)) {
        if (root.device.vault.write(field.key, field.value->text())) {
            root.device.store.set(field.key, {});
        } else {
            allKept = false;
        }
    }
    // The flush stands first in the condition so that it runs even when a secret was refused.
    return root.device.store.flush() && allKept;
}

void restoreGroup(GameRoot& root, SaveGroup group) {
    for (const SavedField& field : root.savedFields(group)) {
        if (Value stored = readStored(root.device.store, field.key); stored.isSet()) {
            *field.value = std::move(stored);
        }
    }
}

void restoreSecrets(GameRoot& root) {
    // The plain store is read first and the vault second, so the vault wins where both have a
    // value. Where the vault has none, the older copy remains in use.
    restoreGroup(root, SaveGroup::secrets);
    for (const SavedField& field : root.savedFields(SaveGroup::secrets)) {
        if (const auto secret = root.device.vault.read(field.key)) {
            *field.value = *secret;
        }
    }
}

void restoresave(GameRoot& root) {
    // A missing flag reads as unset, which does not equal `Flag::on`, so a first start keeps the
    // new game.
    if (readStored(root.device.store, savedGameKey) == Flag::on) {
        restoreGroup(root, SaveGroup::progress);
        restoreSecrets(root);
        restoreGroup(root, SaveGroup::scenes);
        restoreGroup(root, SaveGroup::characters);
        trace("data loaded");
    }
}

}  // namespace

// The secrets belong to the account that is on the disk, so they change only once that has.
bool savex(GameRoot& root) {
    trace("savegame");
    // The `&&` keeps the order: if the progress group is refused, `saveSecrets` does not run.
    return saveGroup(root, SaveGroup::progress) && saveSecrets(root);
}

bool savescene(GameRoot& root) {
    trace("savescene");
    return saveGroup(root, SaveGroup::scenes);
}

bool savechar(GameRoot& root) {
    trace("savechar");
    return saveGroup(root, SaveGroup::characters);
}

bool savex2(GameRoot& root) {
    // Set before the group is saved, so that the flush in `saveGroup` covers the flag as well.
    root.device.store.set(savedSkitKey, toStored(root.firsttime2));
    return saveGroup(root, SaveGroup::skit);
}

void loaddata(GameRoot& root) {
    root.mapx = Screen::loading;
    root.musicplay = MusicRequest::restart;
    // Must come before the two reads below, which would otherwise be overwritten by the defaults.
    newGameDefaults(root);
    // Read outside the check in `restoresave`, so this value carries over even when no saved game
    // is restored.
    root.saveslot1 = readStored(root.device.store, carriedKey);
    restoresave(root);
}

void loadSkit(GameRoot& root) {
    root.skitpagem = 1;
    // Set in memory here; it reaches the store with the next `savex2`, and from then on the test
    // below finds a saved skit.
    root.firsttime2 = Flag::on;
    if (readStored(root.device.store, savedSkitKey) == Flag::on) {
        // Without the reset, a key missing from the store would keep the value of the skit that
        // was in memory.
        resetGroup(root, SaveGroup::skit);
        restoreGroup(root, SaveGroup::skit);
        trace("load skit");
    }
}

// Changes the flag alone. The stored groups stay where they are, and `restoresave` passes them
// over.
void forgetSavedGame(GameRoot& root) {
    root.firsttime = Flag::off;
    root.device.store.set(savedGameKey, toStored(root.firsttime));
    root.device.store.flush();
}

}  // namespace marovelle
