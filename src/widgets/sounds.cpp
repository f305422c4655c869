/*
 * Looks sounds up by number in lists read from a table, and plays them if the matching mute option
 * is off. Screens ask for music through `musicchoice` and `musicplay`, which `updatemusic` turns
 * into a call of `playTrack`.
 */
#include "widgets/sounds.h"

#include "stage/stage.h"
#include "stage/table.h"
#include "state/game_root.h"

namespace marovelle {
namespace {

struct SoundList {
    std::vector<std::string> tracks;
    std::vector<std::string> effects;

    explicit SoundList(const Device& device) {
        const Table table = Table::load("audio/sounds.tsv", device.assets, device.messages);
        // Any kind but "track" lands among the effects, and the order of those rows must match
        // `Sfx`, whose values index the list.
        for (const Table::Row& row : table.rows()) {
            (row.text("kind") == "track" ? tracks : effects).push_back(row.text("asset"));
        }
    }
};

}  // namespace

void playEffect(GameRoot& root, Sfx effect, double volume) {
    const auto& effects = root.stage().once<SoundList>().effects;
    // Adding steps to an `Sfx` can lead past the table; such a number plays nothing.
    if (const auto index = static_cast<std::size_t>(effect);
        root.mutesfx == Flag::off && index < effects.size()) {
        root.device.sound.playEffect(effects[index], volume);
    }
}

void playTrack(GameRoot& root, int track) {
    if (root.mutemusic != Flag::off) {
        return;
    }
    const auto& tracks = root.stage().once<SoundList>().tracks;
    // Tracks count from 1, so track 1 is the first track row.
    if (track >= 1 && track <= std::ssize(tracks)) {
        root.device.sound.playMusic(tracks[static_cast<std::size_t>(track - 1)]);
    } else {
        root.device.sound.stopMusic();
    }
}

void updatemusic(GameRoot& root) {
    if (root.musicplay == MusicRequest::restart) {
        playTrack(root, root.musicchoice.integer());
    }
}

void forceMusic(GameRoot& root, int track) {
    root.musicchoice = track;
    // The request has to be set before the call, as `updatemusic` does nothing without it.
    root.musicplay = MusicRequest::restart;
    updatemusic(root);
}

}  // namespace marovelle
