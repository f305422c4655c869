/*
 * Converts between page numbers, the player's count and item numbers.
 */
#include "dressup/item_pages.h"

#include "widgets/layout.h"

namespace marovelle {

int ItemPages::itemBefore(int page) const {
    if (isBoysPage(page)) {
        return firstBoysHair - 1 + tilesPerPage * (page - firstBoysPage);
    }
    return tilesPerPage * (page - 1) - (part_.optional ? 1 : 0);
}

int ItemPages::turned(int page, int step) const {
    const int shown = wrapped(shownNumber(page) + step, 1, count());
    // With 3 main pages, shown page 4 becomes 4 - 3 - 1 + 11 = 11.
    return shown > mainPages() ? shown - mainPages() - 1 + firstBoysPage : shown;
}

}  // namespace marovelle
