#pragma once
// Pages of background thumbnails for the home screen, the studio and the skit maker. It opens in a `Panel` on
// the page of the background in use, and closes with the first pick.

#include "widgets/backdrop.h"
#include "widgets/dialog.h"
#include "widgets/pager.h"
#include "widgets/selection_mark.h"

namespace marovelle {

struct BackgroundChoice {
    std::function<Value&()> background;  // where the number is kept
    Action changed;                      // after a pick, before the panel closes
    Surround surround = Surround::dimmed;
    Rect box = centred(720, 476);
};

class BackgroundPicker : public Dialog {
public:
    BackgroundPicker(Place place, BackgroundChoice choice);

private:
    void showPage(int page);
    void pick(int tile);

    BackgroundChoice choice_;
    Grid grid_;
    std::vector<Backdrop*> thumbnails_;
    Clip& allbgs = add("allbgs");  // its frame is the page
    SelectionMark& mark_;
    Pager& pager_;
};

}  // namespace marovelle
