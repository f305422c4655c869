#pragma once
// The player's characters: the first eight down the side on frame 1, and all twenty on a card on frame 2. A
// tap selects one, or in swap mode picks one of two that change places.

#include "figure/avatar.h"
#include "stage/family.h"
#include "widgets/button.h"
#include "widgets/plate.h"
#include "widgets/selection_mark.h"

namespace marovelle {

class SlotBar : public GameClip {
public:
    static constexpr int closedCount = 8;

    explicit SlotBar(Place place);

    // Redraws the first `leftamount` cells.
    void refresh();
    void putAway();

protected:
    void arrange() override;

private:
    struct Cell {
        Button& button;
        Avatar& avatar;
        Plate& name;
    };

    void addCell(int slot);
    void pick(int slot);
    void switcharoo();
    void switchMode();
    void showMarks();

    std::vector<Cell> cells_;
    Button* selectbt;
    SelectionMark* slotson;
    SelectionMark* switchx;
};

void leftbarupdate(GameRoot& root);

}  // namespace marovelle
