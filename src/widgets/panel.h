#pragma once
// A clip that is closed on frame 1 and open on frame 2. Its content is made afresh at each opening and
// dropped at each closing, so the content's constructor is its layout and `enter()` its opening script:
//
//     Panel<RatesDialog>& showrates = add<Panel<RatesDialog>>("showrates");

#include "stage/clip.h"

namespace marovelle {

constexpr int closedFrame = 1;
constexpr int openFrame = 2;

template <class Content>
class Panel : public Clip {
public:
    // Further arguments are copied and given to the content each time it is made.
    template <class... Args>
    explicit Panel(Place where, Args... args)
        : Clip(std::move(where)), content_(place<Content>(openFrame, openFrame, "", std::move(args)...)) {}

    void open() { stopAt(openFrame); }
    void close() { stopAt(closedFrame); }
    bool isOpen() const { return frame() == openFrame; }

    // Null while closed.
    Content* content() const { return content_.get(); }

private:
    Ref<Content> content_;
};

}  // namespace marovelle
