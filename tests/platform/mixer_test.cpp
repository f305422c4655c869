/*
 * Listens to the mixer by having SDL write its output to a file and measuring how loud a known
 * pitch is in each tenth of a second. The fixture makes three sine sounds and points SDL at the
 * file; a test then drives the mixer, waits by the file's growth, and compares levels with silent,
 * half and full. Positions are byte offsets into that one file, so a start taken with played or
 * playOn marks what is written from then on.
 */
#include "platform/mixer.h"

#include <complex>
#include <numbers>
#include <thread>

#include "platform/scratch_folder.h"

namespace marovelle {
namespace {

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

// The mixer plays into a file, in which the test listens for the pitch of each of its sounds.
struct MixerTest : ScratchFolder {
    // Each pitch makes a whole number of waves in a tenth of a second (44, 100 and 200), so in
    // levels the sounds cancel out of each other's measure.
    static constexpr int trackPitch = 440;
    static constexpr int chimePitch = 1000;
    static constexpr int bellPitch = 2000;
    static constexpr double fileLevel = 0.3;
    static constexpr int sampleRate = 44100;
    static constexpr std::size_t tenthFrames = sampleRate / 10;
    static constexpr std::size_t frameBytes = 4;
    static constexpr std::size_t tenthBytes = tenthFrames * frameBytes;

    MixerTest() {
        makeSound("track", trackPitch, 0.2);
        makeSound("chime", chimePitch, 1);
        makeSound("bell", bellPitch, 1);
        // SDL reads these when its audio starts, so they are set before a test makes its Mixer.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", output.c_str());
        qputenv("SDL_DISKAUDIODELAY", "5");
    }

    void makeSound(const std::string& name, int pitch, double seconds) const {
        shell("sox -r 44100 -c 2 -n " + name + ".ogg synth " + std::to_string(seconds) + " sine " +
              std::to_string(pitch) + " vol " + std::to_string(fileLevel));
    }

    // Rounded down to a whole frame, so that offsets taken from it do not split a sample while the
    // file is being written.
    std::size_t played() const { return file_size(output) / frameBytes * frameBytes; }

    // Lets that many tenths of a second be played, and gives where they began.
    std::size_t playOn(std::size_t tenths) const {
        const std::size_t start = played();
        while (played() < start + tenths * tenthBytes) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return start;
    }

    // The level of a pitch in each tenth of a second since then, as a share of its level in its file.
    std::vector<double> levels(int pitch, std::size_t start) const {
        const std::string bytes = contentOf(output);
        std::vector<double> found;
        for (; start + tenthBytes <= bytes.size(); start += tenthBytes) {
            std::complex<double> sum;
            for (std::size_t frame = 0; frame < tenthFrames; ++frame) {
                // Reads the first of the frame's two 16-bit samples, so one channel stands for
                // both.
                std::int16_t sample = 0;
                std::memcpy(&sample, &bytes[start + frame * frameBytes], sizeof sample);
                sum += sample / 32768.0 * std::polar(1.0, 2 * std::numbers::pi * pitch * frame / sampleRate);
            }
            // A sine of height A sums to A * tenthFrames / 2, so this gives back A, and then 1
            // when a sound comes through at the level of its file.
            found.push_back(2 * std::abs(sum) / tenthFrames / fileLevel);
        }
        return found;
    }

    // What is heard once the sound that was already on its way has passed.
    std::vector<double> levelsFromNow(int pitch, std::size_t tenths = 3) const {
        playOn(2);
        return levels(pitch, playOn(tenths));
    }

    std::filesystem::path output = folder / "output.raw";
};

const auto silent = DoubleNear(0, 0.01);
const auto half = DoubleNear(0.5, 0.05);
const auto full = DoubleNear(1, 0.1);

TEST_F(MixerTest, ATrackLoopsWithoutAGapAndEffectsOverlapIt) {
    Mixer mixer(folder, messages);
    mixer.playMusic("track");
    playOn(2);
    const std::size_t start = played();
    mixer.playEffect("chime", 1);
    mixer.playEffect("bell", 2);
    playOn(15);
    mixer.setBackground(true);
    const std::vector<double> track = levels(trackPitch, start);

    EXPECT_THAT(std::vector(track.begin(), track.begin() + 15), Each(half));
    // An effect of one second fills ten tenths, but it can start and end inside one, and those
    // read lower; eight at the wanted level are enough.
    EXPECT_THAT(levels(chimePitch, start), testing::Contains(half).Times(testing::Ge(8)));
    EXPECT_THAT(levels(bellPitch, start), testing::Contains(full).Times(testing::Ge(8)));
    EXPECT_THAT(levels(bellPitch, start).back(), silent);
}

TEST_F(MixerTest, MutingAndTheBackgroundSilenceIt) {
    Mixer mixer(folder, messages);
    mixer.playMusic("track");
    mixer.stopMusic();
    EXPECT_THAT(levelsFromNow(trackPitch), Each(silent));

    mixer.playMusic("track");
    mixer.playEffect("bell", 1);
    mixer.stopAll();
    EXPECT_THAT(levelsFromNow(bellPitch), Each(silent));

    mixer.playMusic("track");
    mixer.setBackground(true);
    mixer.playEffect("bell", 1);
    EXPECT_THAT(levelsFromNow(bellPitch), Each(silent));
    EXPECT_THAT(levelsFromNow(trackPitch), Each(silent));

    mixer.setBackground(false);
    EXPECT_THAT(levelsFromNow(trackPitch), Each(half));
}

TEST_F(MixerTest, AMissingSoundOrDeviceIsReportedAndHarmless) {
    for (const char* driver : {"dummy", "absent"}) {
        qputenv("SDL_AUDIODRIVER", driver);
        Mixer mixer(folder, messages);
        mixer.playMusic("lost");
        mixer.playEffect("gone", 1);
        mixer.setBackground(true);
        mixer.stopAll();
    }
    // The list spans both rounds: three messages in all, so the round without a device adds one
    // and not a line for each sound.
    EXPECT_THAT(messages.given,
                ElementsAre(HasSubstr("lost.ogg"), HasSubstr("gone.ogg"), HasSubstr("No sound device")));
}

}  // namespace
}  // namespace marovelle
