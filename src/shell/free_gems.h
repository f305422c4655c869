#pragma once
// Gems for watching a video. The root keeps one of these for the whole run: it fetches a video while the home
// screen is up, offers it through the home screen's `freegembt`, and opens the reward when it has been
// watched.

#include "shell/advert_client.h"
#include "widgets/dialog.h"

namespace marovelle {

class FreeGems : public GameClip {
public:
    static constexpr const char* instanceName = "freegems";

    explicit FreeGems(Place place);
    static FreeGems& of(GameRoot& root) { return *root.find<FreeGems>(instanceName); }

    void tick();

    // The home screen has been entered: sets its button, and opens a reward earned while it was away.
    void arriveHome();

    // What `freegembt` does.
    void watchVideo();
    void hideSpinner();

private:
    void endOffer();
    void refreshButton();

    Clip& adload;
    AdvertClient& advert;
    bool rewardWaiting_ = false;
};

// The content of `lottoopen`: draws 20 to 200 gems as it opens and pays them as it closes.
class RewardPopup : public Dialog {
public:
    explicit RewardPopup(Place place);

private:
    int getgems;
};

}  // namespace marovelle
