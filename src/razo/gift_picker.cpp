/*
 * Lets the player page through the prizes and turns a tap on one into a gift. The grid reports the
 * tile, `sendgift` checks stamina and stock and lowers the count, and the `Give` callback does the
 * rest: in the chat it adds the points and charges the stamina. The page is then shown again and
 * the game saved.
 */
#include "razo/gift_picker.h"

#include "prize/draw_rules.h"
#include "razo/friendship.h"
#include "state/saving.h"

namespace marovelle {
namespace {

constexpr Rect card{262, 56, 578, 294};
constexpr Grid shelf{{272, 110, 558, 230}, 7, 3, 6};

}  // namespace

GiftPicker::GiftPicker(Place place, Give give, Action closed)
    : Dialog(std::move(place),
             {.box = card, .title = "Pick a gift", .icon = "gift", .surround = Surround::live}),
      give_(std::move(give)),
      closed_(std::move(closed)),
      grid_(add<ItemGrid>(
          "", shelf, [this](int tile) { sendgift(tile); }, ItemGrid::Locked::noneHeld)),
      starx(add<NumberedPicture>("starx", "stars")),
      pager_(add<Pager>("", Rect{620, titleBar().y, 152, titleBar().height}, [this](int step) {
          updatecollection(wrapped(grid_.page() + step, 1, ItemGrid::pages));
      })) {
    starx.moveTo(530, titleBar().centre().y);

    const Rect spare = shelf.cell(ItemGrid::tiles + 1);
    add<Shape>("", theme::well(spare));
    add<Picture>("", "icon/bolt", spare.centre() - Point{0, 12});
    add<TextField>("", Rect{spare.x, spare.bottom() - 28, spare.width, 22},
                   theme::label(15, Align::centre, theme::dusk), std::to_string(giftPrice.stamina) + " each");
    updatecollection(1);
}

void GiftPicker::dismiss() {
    close();
    closed_();
}

void GiftPicker::updatecollection(int page) {
    grid_.showPage(page);
    starx.stopAt(starsOfItem(grid_.itemOn(1)));
    pager_.showPage(page, ItemGrid::pages);
}

void GiftPicker::sendgift(int giftpick) {
    Value& held = root.c[grid_.itemOn(giftpick)];
    if (root.staminax >= giftPrice.stamina && held >= 1) {
        playClick(root);
        // The count drops before `give_`, because the chat may save inside that call when the gift
        // raises the friend level, and that save must already lack the prize.
        --held;
        give_(grid_.page(), giftpick);
        updatecollection(grid_.page());
        savex(root);
    }
}

}  // namespace marovelle
