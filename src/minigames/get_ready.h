#pragma once
// "Ready?", a hint on how to play, and "Go!". It starts by itself and sets the run going on its last frame.

#include "stage/text_field.h"
#include "state/game_root.h"

namespace marovelle {

class GetReady : public GameClip {
public:
    GetReady(Place place, Action release);

protected:
    void arrange() override;

private:
    Clip& ribbon_ = add("");
    TextField& word_;
};

}  // namespace marovelle
