/*
 * Shows one page of a part's items and wears the tile that is tapped. A tap stores the tile's
 * number in `pickitem`, and opencustomgo() turns it into an item with the offset in `openaddnum`,
 * then draws the page, which sets that offset for the next tap. The category, page, pick and
 * offset live in the root, so the free function can open the chooser for a part without being
 * handed one.
 */
#include "dressup/item_chooser.h"

#include <algorithm>

#include "dressup/editor.h"
#include "dressup/item_pages.h"
#include "figure/dressing.h"

namespace marovelle {
namespace {

constexpr double pagerWidth = 150;

Grid tilesIn(const Rect& body) {
    return {body, 5, 4, 7};
}

}  // namespace

ItemChooser::ItemChooser(Place place, const std::string& icon)
    : Dialog(std::move(place),
             {.box = widePage, .title = "", .icon = icon, .surround = Surround::live, .titleName = "namex"}),
      itemon(add<SelectionMark>("itemon", tilesIn(body()))),
      pager_(add<Pager>("", takeFromTitle(pagerWidth), [this](int step) { turnPage(step); })) {
    for (int number = 1; number <= tilesPerPage; ++number) {
        addTile(number, tilesIn(body()).cell(number));
    }
    itemon.raise();
    itemon.clear();
}

void ItemChooser::addTile(int number, const Rect& box) {
    Clip& holder = add("itemx" + std::to_string(number));
    auto& button = holder.add<Button>("itembt", box, ButtonLook{.colour = theme::mist}, [this, number] {
        root.pickitem = number;
        itemon.mark(number);
        opencustomgo();
    });
    tiles_.push_back({holder, button.face().add<PartPreview>("itemx", button.faceBox().inset(7)),
                      button.face().add<Picture>("", "icon/none", Point{}, 1.5)});
}

void ItemChooser::turnPage(int step) {
    if (const EditorPart* part = editorTables(*this).partOfCategory(root.opencustompage)) {
        root.opencustompageon = ItemPages(part->info).turned(root.opencustompageon.integer(), step);
        // A tile number stands for another item on the new page, so the mark would be wrong there.
        itemon.clear();
        opencustomgo();
    }
}

void ItemChooser::opencustomgo() {
    const EditorPart* part = editorTables(*this).partOfCategory(root.opencustompage);
    if (part == nullptr) {
        return;
    }
    if (root.pickitem > 0) {
        // `openaddnum` still belongs to the page that was tapped, so this has to come before
        // drawPage(). Tile 3 on page 2 gives 20 + 3 = 23, or 22 if the part is optional, as the
        // first tile of page 1 is then item 0.
        edited(root)[part->info.attribute] = root.pickitem.integer() + root.openaddnum.integer();
        // Cleared so that the next draw, for example after a page turn, does not wear the tile
        // again.
        root.pickitem = 0;
        updatechar(root);
    }
    drawPage(*part);
}

void ItemChooser::drawPage(const EditorPart& part) {
    const ItemPages pages(part.info);
    const int page = std::clamp(root.opencustompageon.integer(), 1, firstBoysPage + pages.count());
    root.openaddnum = pages.itemBefore(page);
    root.openmaxpages = pages.count();
    if (pages.boysPages() > 0) {
        root.hairdownpage = pages.mainPages();
        root.hairuppage = pages.boysPages();
    } else {
        root.maxamount = pages.items();
        // Tiles left over on the last page: 45 items take 3 pages, and 60 - 45 = 15.
        root.endamount = tilesPerPage * pages.count() - pages.items();
    }
    setTitle(part.title);
    pager_.showPage(pages.shownNumber(page), pages.count());

    int item = pages.itemBefore(page);
    for (const Tile& tile : tiles_) {
        ++item;
        tile.holder.stopAt(part.category);
        tile.holder.setVisible(part.info.offers(item));
        tile.itemx.showPart(part.info.part, item, edited(root));
        tile.itemx.setVisible(item != notWorn);
        tile.noneSign.setVisible(item == notWorn);
    }
}

void opencustomgo(GameRoot& root) {
    auto* panel = dynamic_cast<Panel<ItemChooser>*>(root.findPath({"custombox", "opencustom"}));
    if (panel != nullptr) {
        panel->open();
        panel->content()->opencustomgo();
    }
}

}  // namespace marovelle
