/*
 * Draws the bottom bar: a face for each character on the left, and on the right either the tools
 * for the selected character or the buttons that act on everybody. Presses change fields of the
 * game root and then call the studio, whose refresh comes back to `refresh` here, so marks and
 * visibility are not set by the press handlers themselves.
 */
#include "studio/toolbar.h"

#include "stage/animation.h"
#include "studio/scene_rules.h"

namespace marovelle {
namespace {

constexpr Rect bar{0, stageRect.height - theme::bottomBarHeight, stageRect.width, theme::bottomBarHeight};
// With eight positions and gaps of 5, a cell is (411 - 35) / 8 = 47 wide, which makes it square.
constexpr Grid characterGrid{{8, bar.y + 7, 411, 47}, positionCount, 1, 5};
constexpr Rect toolRow{430, bar.y + 7, 413, 47};

// The frames of a character's `lockx`.
constexpr int inScene = 2;
constexpr int notInScene = 3;

}  // namespace

Toolbar::Toolbar(Place place, Studio& studio) : GameClip(std::move(place)), studio_(studio) {
    add<Shape>("", theme::well(bar, theme::plum, 0));
    add<Shape>("", theme::well({0, bar.y, bar.width, 2}, theme::ink, 0));
    for (int pos = 1; pos <= positionCount; ++pos) {
        addCharacter(pos);
    }
    selectedx = &add<SelectionMark>("selectedx", characterGrid);
    addButtonsForAll();
    poser_ = &add<Poser>("poser", toolRow, studio);
}

void Toolbar::addCharacter(int pos) {
    const std::string number = std::to_string(pos);
    auto& button = add<Button>("bt" + number, characterGrid.cell(pos), ButtonLook{}, [this, pos] {
        // A tap puts the character into the scene and selects it. For one who is already there it
        // only selects, and a second tap does not take the character out.
        root.scenechar[pos] = Flag::on;
        root.sceneselectchar = pos;
        studio_.updatescene();
    });
    Clip& group = button.face().add("charbt" + number);
    // The face is dressed once, when the bar is built; `refresh` does not dress it again.
    group.add<Avatar>("char", Point{}, 0.8).dress(root.character(pos));

    constexpr Point corner{13, 13};
    auto& mark = group.add<Animation>("lockx", notInScene);
    auto& disc = mark.add<Shape>("", theme::card(Rect::around(corner, {16, 16}), noColour, 8));
    auto& sign = mark.add<Picture>("", "", corner, 0.45);
    mark.animate([&](int frame) {
        button.setColour(frame == inScene ? theme::cream : theme::dusk);
        disc.setFill(frame == inScene ? theme::mint : theme::lilac);
        sign.setArt({frame == inScene ? "icon/check" : "icon/plus"});
    });
    // Marks are added in order of position, which `refresh` relies on when it counts along.
    lockx.push_back(&mark);
}

void Toolbar::addButtonsForAll() {
    forAll_ = &add("");
    constexpr Rect hint{toolRow.x, toolRow.y, 116, toolRow.height};
    // The hint leaves 413 - 116 = 297, so with the gap of 7 the two buttons are 145 wide.
    constexpr Grid grid{{hint.right(), toolRow.y, toolRow.width - hint.width, toolRow.height}, 2, 1, 7};
    forAll_->add<TextField>("", hint, theme::paragraph(13, Align::start, theme::mist),
                            "Tap a face to add or move a friend");
    forAll_->add<Button>("resetallbt", grid.cell(1), ButtonLook{"retry", "Reset all"}, [this] {
        if (!hasSelection(root)) {
            // Resets places, sizes and bubble texts, but leaves who is in the scene, their
            // rotation and their poses. `deselect` is called for its refresh, as nobody is
            // selected at this point.
            resetPlaces(root);
            root.scenechat.reset();
            studio_.deselect();
        }
    });
    forAll_->add<Button>("removeallbt", grid.cell(2), ButtonLook{"trash", "Remove all", theme::pink}, [this] {
        if (!hasSelection(root)) {
            root.scenechar.reset();
            studio_.deselect();
        }
    });
}

void Toolbar::refresh() {
    int pos = 0;
    for (Clip* mark : lockx) {
        mark->stopAt(root.scenechar[++pos] == Flag::on ? inScene : notInScene);
    }
    const bool selected = hasSelection(root);
    selectedx->mark(selected ? root.sceneselectchar.integer() : 0);
    // The two groups share the same row, so exactly one of them may show.
    forAll_->setVisible(!selected);
    poser_->setVisible(selected);
    if (selected) {
        poser_->showSelected();
    }
}

}  // namespace marovelle
