#pragma once
// The drawer of props: four categories of sixteen-tile pages, and the controls of the selected prop. It hangs
// from the top of the stage and leaves the ground free for taps.

#include "prize/item_picture.h"
#include "studio/stepper.h"
#include "studio/studio.h"
#include "widgets/dialog.h"
#include "widgets/fade.h"
#include "widgets/notice.h"
#include "widgets/pager.h"
#include "widgets/selection_mark.h"

namespace marovelle {

class PropsPanel : public Dialog {
public:
    // The frame of its `Panel` on which only the button that raises it again is left.
    static constexpr int loweredFrame = 3;

    PropsPanel(Place place, Studio& studio);

protected:
    void dismiss() override;

private:
    struct Tile {
        Button& propbt;
        ItemPicture& propx;
        Clip& lockx;
        Clip& poseon;
        TextField& numx;
    };

    void addTabs();
    Tile addTile(int number);
    void addControls();
    int propOn(int tile) const;
    void showPage(int category, int page);
    void tapTile(int tile);
    void dropSelection();
    void changed();
    void proploop();

    Studio& studio_;
    int page_ = 1;  // within the category
    std::vector<Tile> tiles_;
    Clip* petpage = nullptr;  // its frame is the category
    Pager* pager_ = nullptr;
    SelectionMark* poseselect = nullptr;
    Fade* fadee = nullptr;
    TextField* desc = nullptr;
    TextField* hint_ = nullptr;
    Button* removeallbt = nullptr;
    Clip* forSelected_ = nullptr;
    Stepper* scalea = nullptr;
    Notice* toomany = nullptr;
};

}  // namespace marovelle
