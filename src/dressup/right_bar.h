#pragma once
// The tabs that open the editor's pages: with captions on frame 1, and narrow beside an open page on frame 2.

#include "state/game_root.h"
#include "widgets/selection_mark.h"

namespace marovelle {

class RightBar : public GameClip {
public:
    explicit RightBar(Place place);
};

}  // namespace marovelle
