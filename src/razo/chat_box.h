#pragma once
// The card along the foot of the chat: who is speaking, how good a friend they are, and what they say. The
// points of a gain float up from its bar.

#include "stage/animation.h"
#include "stage/text_field.h"
#include "state/game_root.h"
#include "widgets/meter.h"

namespace marovelle {

class ChatBox : public GameClip {
public:
    static constexpr Rect card{10, 366, 830, 126};

    explicit ChatBox(Place place);

    void showFriendship(const Value& npc);
    void showGain(int affgain);

    // Large type, unless the line is too long for it.
    void sizeTypeFor(const std::string& line);

private:
    Clip& backing_;
    Meter& bar_;
    TextField& friendlvlx;

public:
    TextField& namex;
    TextField& chatx;

private:
    Animation& affx;
    TextField* gainText_;
};

}  // namespace marovelle
