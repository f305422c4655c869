#pragma once
// The content of the chat's `giftsgo`: the player's prizes, a page at a time. A tap on one that is held gives
// it away and saves. The friend and the chat box stay in sight beside it.

#include "prize/item_grid.h"
#include "widgets/dialog.h"
#include "widgets/pager.h"

namespace marovelle {

class GiftPicker : public Dialog {
public:
    using Give = std::function<void(int page, int tile)>;

    GiftPicker(Place place, Give give, Action closed);

protected:
    void dismiss() override;

private:
    void updatecollection(int page);
    void sendgift(int giftpick);

    Give give_;
    Action closed_;
    ItemGrid& grid_;
    NumberedPicture& starx;
    Pager& pager_;
};

}  // namespace marovelle
