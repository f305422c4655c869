/*
 * Shows one group of layouts at a time as thumbnails, beside two buttons that turn the speakers
 * round. The frame of topbar holds the group on show, while the chosen layout and the flips live
 * in the skit itself. Group, layout and flip presses change one of these and then call updateflip,
 * which redraws the whole panel from them.
 */
#include "skit/layout_picker.h"

#include "skit/layouts.h"
#include "skit/tile.h"
#include "stage/stage.h"

namespace marovelle {
namespace {

constexpr Grid groupRow{{32, 62, 786, 38}, layoutGroupCount, 1, 8};
constexpr Grid cellGrid{{32, 110, 620, 372}, 5, 5, 6};
constexpr Grid flipColumn{{664, 182, 154, 300}, 1, 2, 10};
constexpr Rect captionBox{664, 110, 154, 62};

struct Group {
    const char* button;
    const char* icon;
    const char* caption;
};

constexpr std::array<Group, layoutGroupCount> groups{{{"farbt", "zoom-out", "Far"},
                                                      {"normalbt", "people", "Normal"},
                                                      {"closeupbt", "zoom-in", "Close-up"},
                                                      {"perspectivebt", "camera", "Perspective"},
                                                      {"otherbt", "sparkle", "Other"}}};

TextField& addCaption(Clip& picker) {
    picker.add<Shape>("", theme::well(captionBox));
    return picker.add<TextField>("", captionBox.inset(6, 2), theme::paragraph());
}

}  // namespace

// The flip buttons and the caption are references, so they are made before the body runs.
// updateflip comes last because it needs selectedx and the cells, which addCells supplies.
LayoutPicker::LayoutPicker(Place place)
    : EditorPanel(std::move(place),
                  {.box = centred(810, 488), .title = "Camera shot", .icon = "camera", .closeButton = ""}),
      char1(addFlipButton("leftcharbt", leftSide, "Turn left one")),
      char2(addFlipButton("rightcharbt", rightSide, "Turn right one")),
      caption_(addCaption(*this)) {
    addSaveButton();
    addGroupButtons();
    addCells();
    updateflip();
}

void LayoutPicker::addGroupButtons() {
    std::vector<Button*> buttons;
    for (const Group& group : groups) {
        const int number = static_cast<int>(buttons.size()) + 1;
        buttons.push_back(&add<Button>(group.button, groupRow.cell(number),
                                       ButtonLook{group.icon, group.caption, theme::lilac, Click::none},
                                       [this, number] {
                                           topbar.stopAt(number);
                                           updateflip();
                                       }));
    }
    // Takes its own copy of the button pointers, since the vector is local. Selection follows the
    // frame of topbar, so a press only has to move that frame.
    topbar.animate([buttons](int shown) {
        int number = 0;
        for (Button* button : buttons) {
            button->setSelected(++number == shown);
        }
    });
}

void LayoutPicker::addCells() {
    for (int cell = 1; cell <= layoutsPerGroup; ++cell) {
        const Rect box = cellGrid.cell(cell);
        auto& tile = add<Tile>("charx" + std::to_string(cell), "bt", box, [this, cell] {
            // Layouts are numbered straight through the groups: cell 7 of group 3 stores 50 + 7 =
            // 57.
            root.skitscenem[part_] = layoutBeforeGroup() + cell;
            updateflip();
        });
        cells_.push_back({&tile, &tile.content.add<LayoutThumbnail>("", box.inset(1), Tile::radius - 1)});
    }
    selectedx = &add<SelectionMark>("selectedx", cellGrid, Tile::radius);
}

// Runs while the members are still being initialised, so it may touch only those declared before
// char1. The press handler reads part_ later, when the panel is complete. The side, 1 or 2, also
// serves as the row in the column.
Doll& LayoutPicker::addFlipButton(std::string name, int side, const std::string& caption) {
    const Rect box = flipColumn.cell(side);
    auto& tile = add<Tile>(
        "", std::move(name), box,
        [this, side] {
            root.skitflipm(side, part_).toggle();
            updateflip();
        },
        theme::mist);
    tile.content.add<Picture>("", "icon/flip", Point{box.right() - 22, box.y + 22});
    tile.content.add<TextField>("", Rect{box.x, box.bottom() - 28, box.width, 24}, theme::label(), caption);
    auto& doll = tile.content.add<Doll>("char" + std::to_string(side), side);
    doll.moveTo(box.centre().x, box.bottom() - 31);
    doll.setScale(0.36);
    return doll;
}

int LayoutPicker::layoutBeforeGroup() const {
    // Group 1 gives 0 and group 3 gives 50, so adding a cell number from 1 to 25 yields the
    // layout.
    return layoutsPerGroup * (topbar.frame() - 1);
}

void LayoutPicker::updateflip() {
    int layout = layoutBeforeGroup();
    for (const Cell& cell : cells_) {
        // The same 25 tiles serve all groups; only their layout numbers change, here and in the
        // thumbnail.
        cell.tile->stopAt(++layout);
        cell.thumbnail->showLayout(layout, root, part_);
    }
    char1.stopAt(root.skitflipm(leftSide, part_).integer());
    char2.stopAt(root.skitflipm(rightSide, part_).integer());

    const int chosen = root.skitscenem[part_].integer();
    // Turns the layout back into a cell of the group on show. Layout 57 is cell 7 in group 3, but
    // 57 in group 1 and -18 in group 4, which are no cells of the grid.
    selectedx->mark(chosen - layoutBeforeGroup());
    // shownLayout returns its argument only for 1 to 125. For a part holding 0 it gives 1, the two
    // differ, and the prompt appears instead of the first layout's name.
    caption_.setText(chosen == shownLayout(chosen) ? stage().once<SkitLayouts>()[chosen].name
                                                   : "Pick a shot");
}

}  // namespace marovelle
