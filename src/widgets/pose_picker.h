#pragma once
// Pages of still and of animated poses, each shown by the character that is being posed. The editor, the
// studio and the skit maker all open it in a `Panel`, and all turn the same page of still poses, `pagepose`.

#include "stage/family.h"
#include "widgets/dialog.h"
#include "widgets/pager.h"
#include "widgets/pose_thumbnail.h"
#include "widgets/selection_mark.h"
#include "widgets/toggle.h"

namespace marovelle {

// Whom the picker poses. The functions are asked afresh at every press.
struct PoseChoice {
    Rect box;  // at least 370 x 360
    Surround surround = Surround::live;
    std::function<Index()> slot;  // models the thumbnails; the default character does if it is no slot
    Action changed = {};          // after each pick and each switch of the shadow
    Action closed = {};           // after the close button has closed the panel
    // Where the pose is kept if not in the slot's own `stance`. There is then no shadow switch.
    std::function<Value&()> stance = {};
};

class PosePicker : public Dialog {
public:
    PosePicker(Place place, PoseChoice choice);

    // Reads the slot, its pose and its shadow again.
    void updateselect();

protected:
    void dismiss() override;

private:
    enum class Set { still = 1, animated };

    Value& stance() const;
    int pages() const;
    int page() const;
    int stanceBeforePage() const;
    Rect footer() const;
    Button& addCell(std::string name, int cell);
    void fitCaption(std::size_t cell, const std::string& name);
    void addShadowSwitch();
    void turnPage(int step);
    void switchSet();
    void pick(int cell);
    void tellChange();

    PoseChoice choice_;
    Set anipick = Set::still;
    int anipage = 1;
    Grid grid_;
    std::vector<TextField*> captions_;
    std::vector<PoseThumbnail*> posex;
    Family<Button> posebt;
    SelectionMark& selectedpose;
    Pager& pager_;
    Button& anipickbt;
    Clip* shadowx = nullptr;
};

}  // namespace marovelle
