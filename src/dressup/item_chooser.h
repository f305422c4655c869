#pragma once
// The pages of tiles from which the player picks one item of a part. The part and the page are the root's
// `opencustompage` and `opencustompageon`; a pick is worn at once.

#include "dressup/editor_tables.h"
#include "figure/part_preview.h"
#include "widgets/dialog.h"
#include "widgets/pager.h"
#include "widgets/selection_mark.h"

namespace marovelle {

class ItemChooser : public Dialog {
public:
    ItemChooser(Place place, const std::string& icon);

    // Puts on the tile in `pickitem`, if there is one, and draws the page.
    void opencustomgo();

private:
    struct Tile {
        Clip& holder;  // its frame is the category
        PartPreview& itemx;
        Clip& noneSign;
    };

    void addTile(int number, const Rect& box);
    void turnPage(int step);
    void drawPage(const EditorPart& part);

    std::vector<Tile> tiles_;
    SelectionMark& itemon;
    Pager& pager_;
};

// Opens the item chooser, on a page of the editor that has one, and draws it.
void opencustomgo(GameRoot& root);

}  // namespace marovelle
