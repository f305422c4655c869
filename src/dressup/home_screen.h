#pragma once
// The dress-up home screen, and the hub that other screens pass through on their way elsewhere.

#include "shell/home_overlays.h"
#include "shell/menu_bars.h"
#include "widgets/backdrop.h"
#include "widgets/screen.h"

namespace marovelle {

class HomeScreen : public ScreenClip {
public:
    explicit HomeScreen(Place place);

protected:
    void enter() override;

private:
    void followReturnRoute();

    Backdrop& skitback = add<Backdrop>("skitback");
    Clip& holder_ = add("char");
    Clip& otherbts = add("otherbts");
    MenuBars& bars_ = add<MenuBars>("", Tab::home);
    HomeOverlays& overlays_ = add<HomeOverlays>("");
};

}  // namespace marovelle
