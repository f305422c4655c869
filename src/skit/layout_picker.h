#pragma once
// Chooses a part's layout from five groups, and which way its two speakers face.

#include "skit/editor_panel.h"
#include "skit/layout_thumbnail.h"
#include "stage/animation.h"
#include "widgets/selection_mark.h"

namespace marovelle {

class LayoutPicker : public EditorPanel {
public:
    explicit LayoutPicker(Place place);

private:
    struct Cell {
        Clip* tile;  // its frame is the layout
        LayoutThumbnail* thumbnail;
    };

    void addGroupButtons();
    void addCells();
    Doll& addFlipButton(std::string name, int side, const std::string& caption);
    int layoutBeforeGroup() const;
    void updateflip();

    const int part_ = editor.picked().part;
    Animation& topbar = add<Animation>("topbar", 1);  // its frame is the group on show
    std::vector<Cell> cells_;
    Doll& char1;
    Doll& char2;
    TextField& caption_;
    SelectionMark* selectedx = nullptr;
};

}  // namespace marovelle
