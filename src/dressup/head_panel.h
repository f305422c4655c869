#pragma once
// A secret of the body page: arrows for the shape of the head and of the chin. The fourth tap on the unmarked
// `secretbt` shows them, on frame 2, and the fifth puts them away.

#include "state/game_root.h"

namespace marovelle {

class HeadPanel : public GameClip {
public:
    HeadPanel(Place place, const Rect& trigger);

private:
    void showByCount();
};

}  // namespace marovelle
