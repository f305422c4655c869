#pragma once
// The eleven emotes and "none", for the studio and the skit maker. It opens in a `Panel` with the emote in
// use marked, and closes with the first pick.

#include "widgets/dialog.h"

namespace marovelle {

class EmotePicker : public Dialog {
public:
    // `emote` gives the place where the value is kept, and `changed` runs once the panel has closed on a
    // pick.
    EmotePicker(Place place, const std::function<Value&()>& emote, const Action& changed);
};

}  // namespace marovelle
