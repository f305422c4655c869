#pragma once
// How the item chooser spreads a part's items over its pages. The boys' hair starts afresh on page 11, and
// the numbers between the girls' last page and that are no pages.

#include "figure/parts.h"

namespace marovelle {

constexpr int tilesPerPage = 20;
constexpr int firstBoysPage = 11;

class ItemPages {
public:
    explicit ItemPages(const PartInfo& part) : part_(part) {}

    // Of the items that are not boys' hair, with "none" if the part can be taken off.
    int items() const { return part_.last + (part_.optional ? 1 : 0); }
    int mainPages() const { return pagesFor(items()); }
    int boysPages() const { return part_.lastBoys == 0 ? 0 : pagesFor(part_.lastBoys - firstBoysHair + 1); }
    int count() const { return mainPages() + boysPages(); }

    // Tile n of the page shows this item plus n.
    int itemBefore(int page) const;
    // The page as the player counts it, without the gap.
    int shownNumber(int page) const {
        return isBoysPage(page) ? page - firstBoysPage + 1 + mainPages() : page;
    }
    int turned(int page, int step) const;

private:
    static int pagesFor(int items) { return (items + tilesPerPage - 1) / tilesPerPage; }
    bool isBoysPage(int page) const { return boysPages() > 0 && page >= firstBoysPage; }

    const PartInfo& part_;
};

}  // namespace marovelle
