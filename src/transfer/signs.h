#pragma once
// The cloud that keeps things and the post bird that carries them, as the four transfer dialogs show them.

#include "stage/animation.h"
#include "stage/picture.h"
#include "stage/shape.h"

namespace marovelle {

class TextField;

// A patch of sky with rounded corners.
class SkyCard : public Clip {
public:
    SkyCard(Place place, const Rect& box);
};

// The bird in flight beside a few words, for as long as a request is out.
class WaitingSign : public Animation {
public:
    WaitingSign(Place place, const Rect& box, const std::string& caption);
};

// The rain cloud and what went wrong, on a card with a close button, which calls `close`.
class FailureSign : public Clip {
public:
    FailureSign(Place place, const Rect& box, const std::string& heading, const std::string& text,
                Action close);

    // Says `text` under the heading instead, or what it said at first if `text` is empty.
    void explain(const std::string& text);

private:
    TextField* text_ = nullptr;
    std::string usual_;
};

// Nothing on frame 1, and a `WaitingSign` on frame 2.
class ProgressSign : public Clip {
public:
    static constexpr int idle = 1;
    static constexpr int waiting = 2;

    ProgressSign(Place where, const Rect& box, const std::string& caption);
};

}  // namespace marovelle
