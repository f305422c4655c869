#pragma once
// The prizes as seven pages of twenty tiles, each with its count, and a lock on those out of reach. The
// collection and the town's gift picker both show it. Add it without a name.

#include "prize/item_picture.h"
#include "stage/family.h"
#include "widgets/button.h"
#include "widgets/layout.h"

namespace marovelle {

class ItemGrid : public GameClip {
public:
    static constexpr int tiles = 20;
    static constexpr int pages = prizeCount / tiles;

    enum class Locked { neverWon, noneHeld };

    // `pick` is told the tile, 1..20. The tiles make no click of their own.
    ItemGrid(Place place, const Grid& grid, const std::function<void(int tile)>& pick,
             Locked locked = Locked::neverWon);

    void showPage(int page);
    int page() const { return cpage; }
    int itemOn(int tile) const { return tiles * (cpage - 1) + tile; }

private:
    struct Tile : Clip {
        Tile(Place place, const Rect& box, Handler onPress);

        Button& giftbt;
        ItemPicture& prizex;
        TextField& amountx;
    };

    Locked locked_;
    int cpage = 1;
    Family<Tile> giftx;
    Family<Clip> lockx;
};

}  // namespace marovelle
