#pragma once
// The controls of the views that show nothing but the figure: the catcher that ends them at a tap anywhere,
// and the head close-up's button that shows the head layer by layer.

#include "widgets/button.h"

namespace marovelle {

// Takes presses on frame 2.
class ViewCatcher : public GameClip {
public:
    explicit ViewCatcher(Place place);

private:
    void endCloseUp();
    void endHiding();
};

class LayerButton : public GameClip {
public:
    explicit LayerButton(Place place);

private:
    std::size_t nextView_ = 0;
};

}  // namespace marovelle
