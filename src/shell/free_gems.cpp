/*
 * Keeps a reward video on offer and turns a watched one into a popup of gems. The state in
 * root.adreward goes from idle through loading to ready as the ticks pass, and back to idle when a
 * video ends, with a countdown holding off the next fetch. An earned reward is held in a flag
 * until the home screen's popup can be found. The popup fixes its amount when it is built and adds
 * it to the total on Collect.
 */
#include "shell/free_gems.h"

#include "shell/top_bar.h"
#include "stage/animation.h"
#include "stage/stage.h"
#include "state/saving.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr int videoCooldown = 4000;
constexpr int spinnerFrames = 120;

class Spinner : public Animation {
public:
    explicit Spinner(Place place) : Animation(std::move(place), ticksPerSecond) {
        moveTo(stageRect.centre());
        letPointerThrough();
        auto& wheel = add<Picture>("", "shell/spinner");
        // The animation is ticksPerSecond frames long, so its length is exactly one full turn and
        // it can repeat without a jump.
        animate([&](int frame) { wheel.setRotation(360.0 * frame / ticksPerSecond); });
        play();
    }
};

}  // namespace

FreeGems::FreeGems(Place place)
    : GameClip(std::move(place)),
      adload(add<Panel<Spinner>>("adload")),
      advert(add<AdvertClient>("advert",
                               AdvertClient::Listeners{.rewarded =
                                                           [this](const std::string& rewardType) {
                                                               // Once set, the flag stays set through later calls
                                                               // with another reward type; arriveHome is what
                                                               // clears it.
                                                               rewardWaiting_ =
                                                                   rewardWaiting_ || rewardType == "freegems";
                                                               // After a watched video endOffer runs twice, here
                                                               // and from closed. If the first run opened the
                                                               // popup, the second finds the flag cleared and does
                                                               // not open it again.
                                                               endOffer();
                                                           },
                                                       .closed = [this] { endOffer(); },
                                                       .loadFailed = [this] { root.app = Flag::off; }})) {
    // With no unit named the flag is off, and tick neither fetches nor offers a video.
    root.app = advert.present() ? Flag::on : Flag::off;
}

void FreeGems::tick() {
    if (root.vidadtimer > -1) {
        root.vidadtimer -= 1;
    }
    if (root.mapx == Screen::home && root.app == Flag::on) {
        // The countdown is lowered first, so from 4000 it reaches 1 on the 3999th tick and a fetch
        // may start then, provided the home screen is up.
        if (root.adreward == RewardVideo::idle && root.vidadtimer < 2) {
            advert.fetchVideo();
            // Leaving idle here keeps the following ticks from starting the fetch again.
            root.adreward = RewardVideo::loading;
        }
        if (root.adreward == RewardVideo::loading && advert.videoReady()) {
            root.adreward = RewardVideo::ready;
            refreshButton();
        }
    }
    if (root.adloadtimer > 0) {
        root.adloadtimer -= 1;
        // From 120 the timer reaches 4 after 116 ticks, and the spinner closes then even if no
        // listener has been called.
        if (root.adloadtimer < 5) {
            adload.stopAt(closedFrame);
        }
    }
}

void FreeGems::arriveHome() {
    refreshButton();
    // The popup is looked for before the flag is touched. Away from the home screen the lookup
    // gives null, the exchange is skipped and the reward goes on waiting.
    if (Clip* lottoopen = root.find("lottoopen");
        lottoopen != nullptr && std::exchange(rewardWaiting_, false)) {
        lottoopen->stopAt(openFrame);
    }
}

void FreeGems::watchVideo() {
    if (root.app == Flag::on && advert.videoReady()) {
        root.adloadtimer = spinnerFrames;
        adload.stopAt(openFrame);
        advert.showVideo();
        // This follows showVideo because the button hides once the advert has left its closed
        // frame.
        refreshButton();
    }
}

void FreeGems::hideSpinner() {
    root.adloadtimer = 0;
    adload.stopAt(closedFrame);
}

void FreeGems::endOffer() {
    root.vidadtimer = videoCooldown;
    // The state must be idle before arriveHome, whose refreshButton reads it and would otherwise
    // show the button again.
    root.adreward = RewardVideo::idle;
    hideSpinner();
    arriveHome();
}

void FreeGems::refreshButton() {
    if (Clip* freegembt = root.findPath({"otherbts", "freegembt"})) {
        freegembt->setVisible(root.app == Flag::on && root.adreward == RewardVideo::ready &&
                              advert.frame() == closedFrame);
    }
}

RewardPopup::RewardPopup(Place place)
    : Dialog(std::move(place),
             {.box = centred(360, 320), .title = "Free gems!", .icon = "gem", .closeButton = ""}),
      getgems(root.random.between(20, 200)) {
    playEffect(root, Sfx::freegemsfx);
    const Point centre = body().centre();
    add<Picture>("", "shell/gem-pile", centre + Point{0, -62});
    add<TextField>("gemsx", Rect::around(centre + Point{0, 36}, {200, 56}),
                   theme::banner(42, Align::centre, theme::sun), std::to_string(getgems));
    add<Button>("closebt", Rect::around(centre + Point{0, 98}, {190, 46}),
                ButtonLook{"check", "Collect", theme::mint}, [this] {
                    // The gems are added before savex so that the save includes them.
                    root.o1 += getgems;
                    updatetop(root);
                    savex(root);
                    close();
                });
}

}  // namespace marovelle
