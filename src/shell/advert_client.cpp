/*
 * Plays a short cartoon in the role of a rewarded video and reports the outcome to listeners given
 * at construction. A fetch waits on a timer, then sets a ready flag; showing the video uses that
 * flag up and moves the clip to its open frame, where the cartoon is placed. Watched out or closed
 * early, it returns to the closed frame before a listener hears of it.
 */
#include "shell/advert_client.h"

#include "stage/animation.h"
#include "stage/stage.h"
#include "widgets/dialog.h"
#include "widgets/meter.h"

namespace marovelle {
namespace {

constexpr int videoFrames = 96;
constexpr double fetchMilliseconds = 250;
const std::string videoScene = "shell/advert";

// A balloon carries a basket of gems across the sky.
class Video : public Animation {
public:
    Video(Place place, const std::function<void(bool)>& end) : Animation(std::move(place), videoFrames) {
        add<Blocker>("");
        add<Picture>("", videoScene).setCrop(RoundRect{stageRect});
        auto& balloon = add<Picture>("", "shell/balloon");
        add<TextField>("", Rect{100, 16, 650, 50}, theme::banner(30), "Your gems are on their way!");
        auto& timeLeft = add<Meter>("", Rect{175, 456, 500, 22}, theme::sun, "");
        add<Button>("closebt", Rect{790, 14, 46, 42},
                    ButtonLook{.icon = "close", .colour = theme::pink, .click = Click::close},
                    [end] { end(false); });
        animate([&](int frame) {
            const double done = progress(frame, 1, videoFrames);
            balloon.moveTo(60 + 700 * done, 330 + 24 * wave(2 * done));
            balloon.setRotation(5 * wave(3 * done));
            timeLeft.setLevel(done);
        });
        script(videoFrames, [end] { end(true); });
        play();
    }
};

}  // namespace

AdvertClient::AdvertClient(Place where, Listeners listeners)
    : GameClip(std::move(where)), listeners_(std::move(listeners)) {
    place<Video>(openFrame, openFrame, "", [this](bool watchedOut) { endVideo(watchedOut); });
}

bool AdvertClient::present() const {
    return !root.device.settings.text("rewardedvideounit").empty();
}

void AdvertClient::fetchVideo() {
    startTimer("fetch", fetchMilliseconds, [this] {
        stopTimer("fetch");
        ready_ = !root.device.artwork.bounds({videoScene}).empty();
        if (!ready_) {
            listeners_.loadFailed();
        }
    });
}

void AdvertClient::showVideo() {
    // The flag is cleared as it is read, so one fetch allows one showing and a second call does
    // nothing.
    if (std::exchange(ready_, false)) {
        stopAt(openFrame);
    }
}

void AdvertClient::endVideo(bool watchedOut) {
    // Closing comes first because FreeGems reads this clip's frame inside its listeners to decide
    // whether its button shows.
    stopAt(closedFrame);
    if (watchedOut) {
        // A watched video calls rewarded and then closed; one closed early calls closed alone.
        listeners_.rewarded("freegems");
    }
    listeners_.closed();
}

}  // namespace marovelle
