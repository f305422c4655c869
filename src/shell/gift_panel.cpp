/*
 * Shows a present that can be claimed once and remembers the claim in root.giftsclaimed. That one
 * number decides whether the claim button or the "Claimed" plate shows, which frame the home
 * screen's badge takes, and whether a press pays. Claiming adds the gems, records the claim,
 * refreshes what depends on it and then saves.
 */
#include "shell/gift_panel.h"

#include "shell/link_confirm.h"
#include "shell/top_bar.h"
#include "state/saving.h"

namespace marovelle {
namespace {

constexpr int present = 20000;
constexpr int claimed = 201;
constexpr Rect claimBox{450, 270, 200, 52};

bool giftWaiting(const GameRoot& root) {
    // A number below 201 means the present is still waiting: 0 and 200 both count as unclaimed,
    // 201 as claimed.
    return root.giftsclaimed < claimed;
}

}  // namespace

GiftPanel::GiftPanel(Place place)
    : Dialog(std::move(place), {.box = centred(540, 350), .title = "A present for you", .icon = "gift"}),
      claimbt(
          add<Button>("claimbt", claimBox,
                      ButtonLook{.icon = "gem", .caption = "Claim", .colour = theme::mint, .textSize = 20},
                      [this] { claim(); })) {
    add<Picture>("", "shell/present", Point{292, 240});
    add<TextField>("", Rect{420, 140, 260, 30}, theme::label(18), "Welcome to Marovelle!");
    add<TextField>("", Rect{420, 172, 260, 60}, theme::banner(46, Align::centre, theme::sun), "20,000");
    add<TextField>("", Rect{420, 228, 260, 30}, theme::label(18), "gems to spend on prizes");

    // The plate fills the same box as the claim button, so showClaimState must keep exactly one of
    // the two visible.
    soldx.add<Shape>("", theme::well(claimBox));
    soldx.add<Picture>("", "icon/check", claimBox.centre() + Point{-52, 0});
    soldx.add<TextField>("", claimBox.inset(20, 0).moved(16, 0), theme::label(20, Align::centre, theme::dusk),
                         "Claimed");
    showClaimState();

    auto& promobt = add<Button>("promobt", Rect{175, 364, 242, 44},
                                ButtonLook{"games", "More games", theme::lilac, Click::close});
    auto& ratebt = add<Button>("ratebt", Rect{433, 364, 242, 44},
                               ButtonLook{"people", "Show your characters", theme::lilac, Click::close});
    auto& confirmgo = add<LinkConfirm>("confirmgo");
    confirmgo.serve(promobt, "promolink1");
    confirmgo.serve(ratebt, "promolink2");
}

void GiftPanel::claim() {
    // Testing again here means that a second press pays nothing.
    if (giftWaiting(root)) {
        root.o1 += present;
        updatetop(root);
        // This must come before the badge and the claim state are refreshed, as both read it, and
        // before the save, which would otherwise miss the claim.
        root.giftsclaimed = claimed;
        refreshGiftBadge(root);
        showClaimState();
        savex(root);
    }
}

void GiftPanel::showClaimState() {
    claimbt.setVisible(giftWaiting(root));
    soldx.setVisible(!giftWaiting(root));
}

void refreshGiftBadge(GameRoot& root) {
    if (Clip* giftshow = root.findPath({"otherbts", "giftshow"})) {
        // The badge exists with the home screen's buttons; when the path finds nothing, there is
        // nothing to set.
        giftshow->stopAt(giftWaiting(root) ? 3 : 2);
    }
}

}  // namespace marovelle
