#pragma once
// Sound through SDL's mixer. Tracks are streamed from their files; an effect is decoded when it is first
// played, and kept. Without a sound device the player is told once and everything stays silent.

#include <filesystem>
#include <memory>

#include "stage/device.h"

namespace marovelle {

class Mixer : public Sound {
public:
    // A sound is the file `<name>.ogg` in the folder.
    Mixer(std::filesystem::path folder, Messages& messages);
    ~Mixer() override;

    void playMusic(const std::string& name) override;
    void stopMusic() override;
    void playEffect(const std::string& name, double volume) override;
    void stopAll() override;

    // In the background nothing sounds, whatever is asked for: effects are dropped and the track waits.
    void setBackground(bool background);

private:
    struct Sounds;

    std::string fileOf(const std::string& name) const;
    void reportUnplayable(const std::string& name);
    void startTrack();

    std::filesystem::path folder_;
    Messages& messages_;
    std::unique_ptr<Sounds> sounds_;  // null without a device
    bool background_ = false;
};

}  // namespace marovelle
