#pragma once
// The ring of sparkles that answers every touch, on all screens but the skit player.

#include "stage/picture.h"
#include "state/game_root.h"

namespace marovelle {

class Ripple : public GameClip {
public:
    explicit Ripple(Place place);

protected:
    void arrange() override;

private:
    Picture& ring_ = add<Picture>("", "shell/ripple");
};

}  // namespace marovelle
