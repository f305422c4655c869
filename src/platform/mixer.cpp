/*
 * Plays one looping track and up to 16 overlapping effects from files. `sounds_` exists only if
 * the device opened, and the playing methods do nothing without it. `playMusic` loads a track and
 * leaves its start to `startTrack`, which `setBackground` also calls on return to the foreground,
 * so a track asked for in the background is heard later.
 */
#include "platform/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>

namespace marovelle {
namespace {

constexpr int sampleRate = 44100;
constexpr int stereo = 2;
constexpr int bufferFrames = 1024;
constexpr int effectChannels = 16;
constexpr int everyChannel = -1;
constexpr int forEver = -1;
constexpr double loudestVolume = 2;

// Volume 1 is half of the loudest, so it gives 64 of the mixer's 128 steps; 2 and above give 128,
// and negative volumes 0.
int levelOf(double volume) {
    return static_cast<int>(std::clamp(volume / loudestVolume, 0.0, 1.0) * MIX_MAX_VOLUME);
}

// A silent channel, or else the one that has been sounding longest.
int freeChannel() {
    const int silent = Mix_GroupAvailable(everyChannel);
    // The mixer answers -1 if no channel is playing either, which `Mix_Volume` would take for
    // every channel, so channel 0 is used then.
    return silent >= 0 ? silent : std::max(0, Mix_GroupOldest(everyChannel));
}

struct Free {
    void operator()(Mix_Music* track) const { Mix_FreeMusic(track); }
    void operator()(Mix_Chunk* effect) const { Mix_FreeChunk(effect); }
};

}  // namespace

struct Mixer::Sounds {
    std::unique_ptr<Mix_Music, Free> track;
    std::map<std::string, std::unique_ptr<Mix_Chunk, Free>> effects;
};

Mixer::Mixer(std::filesystem::path folder, Messages& messages)
    : folder_(std::move(folder)), messages_(messages) {
    // SDL would otherwise swallow the signals that end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(sampleRate, MIX_DEFAULT_FORMAT, stereo, bufferFrames) != 0) {
        messages_.report("No sound device can be opened, so the game is silent.");
        return;
    }
    Mix_AllocateChannels(effectChannels);
    Mix_VolumeMusic(levelOf(1));
    sounds_ = std::make_unique<Sounds>();
}

Mixer::~Mixer() {
    if (sounds_) {
        sounds_.reset();
        Mix_CloseAudio();
    }
    Mix_Quit();
    SDL_Quit();
}

std::string Mixer::fileOf(const std::string& name) const {
    return folder_ / (name + ".ogg");
}

void Mixer::reportUnplayable(const std::string& name) {
    messages_.report("The sound " + fileOf(name) + " is missing or damaged.");
}

void Mixer::playMusic(const std::string& name) {
    if (!sounds_) {
        return;
    }
    // Freeing the old track halts it, so a failed load leaves silence and not the old music.
    sounds_->track.reset(Mix_LoadMUS(fileOf(name).c_str()));
    if (!sounds_->track) {
        reportUnplayable(name);
    }
    startTrack();
}

void Mixer::startTrack() {
    if (sounds_->track && !background_) {
        Mix_PlayMusic(sounds_->track.get(), forEver);
    }
}

void Mixer::stopMusic() {
    if (sounds_) {
        sounds_->track.reset();
    }
}

void Mixer::playEffect(const std::string& name, double volume) {
    if (!sounds_ || background_) {
        return;
    }
    auto& effect = sounds_->effects[name];
    if (!effect) {
        effect.reset(Mix_LoadWAV(fileOf(name).c_str()));
    }
    if (!effect) {
        reportUnplayable(name);
        return;
    }
    const int channel = freeChannel();
    // The volume belongs to the channel and outlasts the effect, so it is set anew for each one.
    Mix_Volume(channel, levelOf(volume));
    Mix_PlayChannel(channel, effect.get(), 0);
}

void Mixer::stopAll() {
    if (sounds_) {
        stopMusic();
        Mix_HaltChannel(everyChannel);
    }
}

void Mixer::setBackground(bool background) {
    if (std::exchange(background_, background) == background || !sounds_) {
        return;
    }
    if (background) {
        // Halting keeps the track loaded but loses its position, so it begins again from the start
        // on return.
        Mix_HaltMusic();
        Mix_HaltChannel(everyChannel);
    } else {
        startTrack();
    }
}

}  // namespace marovelle
