#pragma once
// Stands in for an advertising network. It is present when the setting `rewardedvideounit` names a unit, and
// its one rewarded video is a short cartoon that can be watched out or closed early.

#include "state/game_root.h"

namespace marovelle {

class AdvertClient : public GameClip {
public:
    struct Listeners {
        std::function<void(const std::string& rewardType)> rewarded;
        Action closed;
        Action loadFailed;
    };

    AdvertClient(Place place, Listeners listeners);

    bool present() const;
    void fetchVideo();
    bool videoReady() const { return ready_; }
    void showVideo();

private:
    void endVideo(bool watchedOut);

    Listeners listeners_;
    bool ready_ = false;
};

}  // namespace marovelle
