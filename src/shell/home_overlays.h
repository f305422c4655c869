#pragma once
// The shell's panels that lie over the home screen, and the shell's share of that screen's entry. The home
// screen adds this, without a name, in front of everything else.

#include "shell/developer_panel.h"
#include "shell/free_gems.h"
#include "shell/gift_panel.h"
#include "shell/rating_prompt.h"
#include "shell/tutorial.h"

namespace marovelle {

class HomeOverlays : public GameClip {
public:
    using GameClip::GameClip;

    // Ban, tutorial, rating, music, levels, free gems, the global tick, the top bar and the gift badge.
    void arriveHome();

    Panel<GiftPanel>& giftsgo = add<Panel<GiftPanel>>("giftsgo");
    Panel<RewardPopup>& lottoopen = add<Panel<RewardPopup>>("lottoopen");

private:
    DeveloperPanel& cheatsx = add<DeveloperPanel>("cheatsx");
    RatingPrompt& rategame = add<RatingPrompt>("rategame");
    Tutorial& tutorialgo = add<Tutorial>("tutorialgo");
};

}  // namespace marovelle
