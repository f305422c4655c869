#pragma once
// One part on a page of the editor: its two arrows, a button between them that shows what is worn and opens
// the item chooser, and its colours. Add it without a name, so that these count as children of the page.

#include "dressup/colour_button.h"
#include "figure/part_preview.h"

namespace marovelle {

class PartRow : public GameClip {
public:
    PartRow(Place place, const EditorPart& part, const Rect& box, bool roomForColours, const Action& browse);

    void refresh();

private:
    void addArrow(const std::string& side, const Rect& box, int step);
    void addItemButton(const Rect& box, const Action& browse);

    const EditorPart& part_;
    Clip& display_;  // on frame 2 or 3 while the left or the right arrow is held
    PartPreview* itemx = nullptr;
    Clip* noneSign_ = nullptr;
    TextField* label_ = nullptr;
    std::vector<ColourButton*> colours_;
};

}  // namespace marovelle
