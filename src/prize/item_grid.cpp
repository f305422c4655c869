/*
 * Lays out one page of prizes as tiles, each with its picture, the number held and a lock that can
 * cover it. The tiles are built once and showPage() fills them anew from root.c. A press reports
 * the tile's number, which itemOn() turns into an item of the current page.
 */
#include "prize/item_grid.h"

namespace marovelle {

// The button makes no click of its own, so the pick handler decides whether a press is heard.
ItemGrid::Tile::Tile(Place place, const Rect& box, Handler onPress)
    : Clip(std::move(place)),
      giftbt(add<Button>("giftbt", box, ButtonLook{.colour = theme::white, .click = Click::none}, onPress)),
      prizex(giftbt.face().add<ItemPicture>("prizex")),
      amountx(giftbt.face().add<TextField>("amountx",
                                           Rect{4 - box.width / 2, box.height / 2 - 21, box.width - 10, 20},
                                           theme::banner(14, Align::end))) {
    prizex.frameAt({0, -1}, std::min(box.width, box.height) - 10);
}

ItemGrid::ItemGrid(Place place, const Grid& grid, const std::function<void(int)>& pick, Locked locked)
    : GameClip(std::move(place)),
      locked_(locked),
      giftx("giftx", tiles,
            [&](const std::string& name, int tile) -> Tile& {
                return add<Tile>(name, grid.cell(tile), [pick, tile] { pick(tile); });
            }),
      lockx("lockx", tiles, [&](const std::string& name, int tile) -> Clip& {
          const Rect box = grid.cell(tile);
          Clip& lock = add(name);
          lock.add<Shape>("", theme::well(box, theme::plum.faded(0.38), 11));
          lock.add<Picture>("", "icon/lock", box.topLeft() + Point{17, 18}, 0.8);
          // Keeps the lock from catching presses meant for the tile.
          lock.letPointerThrough();
          return lock;
      }) {}

void ItemGrid::showPage(int page) {
    // Set before the loop, as itemOn() depends on the page.
    cpage = page;
    for (int tile = 1; tile <= tiles; ++tile) {
        const Value& held = root.c[itemOn(tile)];
        giftx[tile].prizex.stopAt(itemOn(tile));
        // The value for never won is negative, and is shown as 0.
        giftx[tile].amountx.setText("x" + (held > 0 ? held.text() : "0"));
        // With `neverWon` an item whose last piece is gone stays unlocked; otherwise having none
        // is enough to lock it.
        lockx[tile].setVisible(locked_ == Locked::neverWon ? held == neverObtained : !(held > 0));
    }
}

}  // namespace marovelle
