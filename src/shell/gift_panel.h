#pragma once
// The one-time present of 20,000 gems, with two links beside it.

#include "widgets/dialog.h"

namespace marovelle {

class GiftPanel : public Dialog {
public:
    explicit GiftPanel(Place place);

private:
    void claim();
    void showClaimState();

    Button& claimbt;
    Clip& soldx = add("soldx");
};

// Sets the home screen's badge `giftshow`: frame 3 while the present waits, 2 once it is claimed.
void refreshGiftBadge(GameRoot& root);

}  // namespace marovelle
