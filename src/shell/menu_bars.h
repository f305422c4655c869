#pragma once
// What the five screens of the bottom bar have in common: their fade and the two bars, which stay as they are
// from one of these screens to the next. A screen adds this, without a name, in front of its own content and
// behind its panels.

#include "shell/bottom_bar.h"
#include "shell/top_bar.h"
#include "widgets/fade.h"
#include "widgets/theme.h"

namespace marovelle {

// What the bars leave free.
constexpr Rect betweenBars{0, theme::topBarHeight, stageRect.width,
                           stageRect.height - theme::topBarHeight - theme::bottomBarHeight};

class MenuBars : public GameClip {
public:
    // Starts the fade and marks the tab. The entry script still calls `updatetop`.
    MenuBars(Place place, Tab tab)
        : GameClip(std::move(place)),
          fadex(share<Fade>("fadex")),
          topbar(tab == Tab::options ? nullptr : &share<TopBar>("topbar")),
          bottombar(share<BottomBar>("bottombar")) {
        bottombar.markTab(tab);
        fadex.playFrom(tab == Tab::prizeMachine ? 2 : 3);
    }

    Fade& fadex;
    TopBar* const topbar;  // the options screen has none
    BottomBar& bottombar;
};

}  // namespace marovelle
