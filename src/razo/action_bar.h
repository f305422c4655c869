#pragma once
// The chat's four action buttons, each with its price or what it is locked by. A locked button takes the tap
// and does nothing. The buttons slide in from frame 2.

#include "razo/friendship.h"
#include "stage/animation.h"

namespace marovelle {

// What the chat does next. Every one but the greeting has a button.
enum class ChatAction { greet = 1, talk, ask, gift, quiz };

class ActionBar : public Animation {
public:
    ActionBar(Place place, const std::function<void(ChatAction)>& act);

    void setLocks(const Value& friendLevel, const Value& stamina);

    // Lights up the talk or the ask button for a moment.
    void glow(ChatAction action);

private:
    struct Entry {
        Price price;
        Clip* lockx;
        Clip* glow;  // null for the gift and the quiz
    };

    std::vector<Entry> entries_;
};

}  // namespace marovelle
