#pragma once
// The nine saved scenes, with a switch that says whether a tap on one saves into it or loads it. Either is
// done only after a question.

#include "studio/studio.h"
#include "widgets/backdrop.h"
#include "widgets/dialog.h"
#include "widgets/layout.h"

namespace marovelle {

class SceneSlots : public Dialog {
public:
    SceneSlots(Place place, Studio& studio);

private:
    struct Tile {
        Backdrop& bg;
        TextField& unitsx;
        TextField& propsx;
    };

    Rect footer() const;
    Tile addTile(int scene, const Rect& box);
    void addModeSwitch();
    void sceneupdate();
    void saveOrLoad();

    Studio& studio_;
    int savepick = 1;
    std::vector<Tile> tiles_;
    Clip* confirmgo = nullptr;
};

}  // namespace marovelle
