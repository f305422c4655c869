/*
 * Lays out one button per character slot and keeps the selection and the swapping of slots in the
 * root. The same cells serve both frames: arrange moves them between the closed column and the
 * open card and hides those that do not fit. In pick, a tap either selects a slot or, while
 * selecton is on, collects a pair for switcharoo. The marks are worked out afresh from the root by
 * showMarks, so it must run after slot or selecton changes.
 */
#include "dressup/slot_bar.h"

#include <algorithm>

#include "dressup/home_layout.h"
#include "figure/dressing.h"
#include "state/saving.h"
#include "widgets/dialog.h"

namespace marovelle {
namespace {

constexpr Size cellSize{120, 41};
constexpr double gap = 6;
constexpr int noPick = 0;

// The box is sized so that each cell comes out at exactly cellSize, with no gap after the last:
// three columns 5.5 apart give 125.5 * 3 - 5.5 = 371.
constexpr Grid gridAt(Point corner, int columns, int rows, double between) {
    return {{corner.x, corner.y, (cellSize.width + between) * columns - between,
             (cellSize.height + between) * rows - between},
            columns,
            rows,
            between};
}

constexpr Rect cardBox{5, 51, 387, 384};
constexpr Grid closedCells = gridAt({6, 56}, 1, SlotBar::closedCount, gap + 0.5);
// Three columns of seven make 21 cells: twenty for the slots and the last for the swap button.
constexpr Grid openCells = gridAt({13, 104}, 3, 7, gap - 0.5);

class Card : public Dialog {
public:
    Card(Place place, SlotBar& bar)
        : Dialog(std::move(place), {.box = cardBox,
                                    .title = "My characters",
                                    .icon = "people",
                                    .closeClick = Click::normal,
                                    .surround = Surround::live}),
          bar_(bar) {}

protected:
    // Closing the card has to fold the whole bar, not just this dialog.
    void dismiss() override { bar_.putAway(); }

private:
    SlotBar& bar_;
};

}  // namespace

SlotBar::SlotBar(Place where) : GameClip(std::move(where)) {
    place<Card>(openFrame, openFrame, "", std::ref(*this));
    for (int slot = 1; slot <= slotCount; ++slot) {
        addCell(slot);
    }
    selectbt = &add<Button>("selectbt", openCells.cell(slotCount + 1),
                            ButtonLook{.icon = "swap", .click = Click::none}, [this] { switchMode(); });
    slotson = &add<SelectionMark>("slotson", closedCells);
    switchx = &add<SelectionMark>("switchx", openCells);
    switchx->setTint({theme::pink, 0.7});
    // Comes last, because it uses the cells, the button and both marks made above.
    SlotBar::arrange();
}

void SlotBar::addCell(int slot) {
    const std::string number = std::to_string(slot);
    auto& button = add<Button>("slotbt" + number, Rect::around({}, cellSize),
                               ButtonLook{.colour = theme::white}, [this, slot] { pick(slot); });
    Clip& content = button.face().add("charslot" + number);
    const Rect face = button.faceBox();
    cells_.push_back(
        {button, content.add<Avatar>("char", Point{face.x + 22, 0.5}, 0.66),
         content.add<Plate>("namex", "namex", Rect{face.x + 43, face.y - 2, face.width - 46, face.height + 4},
                            theme::paragraph(14, Align::start))});
}

void SlotBar::arrange() {
    const bool open = frame() == openFrame;
    const Grid& grid = open ? openCells : closedCells;
    for (int slot = 1; const Cell& cell : cells_) {
        cell.button.moveTo(grid.cell(slot).centre());
        // Slots past closedCount also get a position in the closed column, but stay hidden there.
        cell.button.setVisible(open || slot <= closedCount);
        ++slot;
    }
    selectbt->setVisible(open);
    slotson->setGrid(grid);
    // switchx is only ever laid on the open grid, so it must not stay visible when the layout
    // changes.
    switchx->hide();
    showMarks();
}

void SlotBar::refresh() {
    for (int slot = 1; const Cell& cell : cells_) {
        // Cells past leftamount keep what they last showed: with 8, cells 9 to 20 are not redrawn.
        if (root.leftamount >= slot) {
            cell.avatar.dress(root.character(slot));
            cell.name.showText(root.namex[slot].text());
        }
        ++slot;
    }
    showMarks();
}

void SlotBar::showMarks() {
    const bool swapping = root.selecton == Flag::on;
    selectbt->stopAt(swapping ? 2 : 1);
    selectbt->setCaption(swapping ? "Pick two" : "Swap");
    selectbt->setColour(swapping ? theme::pink : theme::lilac);
    // Clamped so that the mark is never sent to a frame without a slot.
    slotson->stopAt(std::clamp(root.slot.integer(), 1, slotCount));
    // A selected slot 12 has no visible cell in the closed column, so the mark is hidden there
    // although the slot stays selected.
    slotson->setVisible(!swapping && (frame() == openFrame || root.slot <= closedCount));
    for (int slot = 1; const Cell& cell : cells_) {
        cell.button.setSelected(!swapping && root.slot == slot);
        ++slot;
    }
}

// Outside swap mode this selects at once. In swap mode the first tap is only remembered and
// marked, and the second makes the swap; the mode stays on, ready for another pair.
void SlotBar::pick(int slot) {
    if (root.selecton != Flag::on) {
        root.slot = slot;
        root.oldpose[1] = 0;
        showMarks();
        updatechar(root);
    } else if (root.firstpick == noPick) {
        root.firstpick = slot;
        switchx->mark(slot);
        switchx->show();
    } else {
        root.secondpick = slot;
        switchx->hide();
        switcharoo();
    }
}

// Exchanges two characters through the spare swapSlot. With picks 3 and 7, the spare takes 3, slot
// 3 takes 7, and slot 7 takes the spare. Picking one slot twice puts its character back unchanged.
// root.slot keeps its number, so the selected slot may now hold someone else, hence updatechar.
void SlotBar::switcharoo() {
    root.character(swapSlot) = root.character(root.firstpick);
    root.character(root.firstpick) = root.character(root.secondpick);
    root.character(root.secondpick) = root.character(swapSlot);
    root.firstpick = root.secondpick = noPick;
    refresh();
    updatechar(root);
}

// Clears both picks whichever way the mode turns, so a half-made pair is never carried into the
// next swap.
void SlotBar::switchMode() {
    root.firstpick = root.secondpick = noPick;
    root.selecton.toggle();
    switchx->hide();
    showMarks();
}

void SlotBar::putAway() {
    // From here on refresh redraws only the cells that the closed column shows.
    root.leftamount = closedCount;
    root.selecton = Flag::off;
    stopAt(closedFrame);
    root.numopen = HomeLayout::normal;
    root.zoomin = 1;
    root.hideall = Flag::off;
    customupdate(root);
    savechar(root);
}

void leftbarupdate(GameRoot& root) {
    // Does nothing while no bar of that name is found.
    if (auto* leftbar = root.find<SlotBar>("leftbar")) {
        leftbar->refresh();
    }
}

}  // namespace marovelle
