/*
 * Shows a grid of 12 presets and turns through 52 pages of them. The cells are built once;
 * updatepreset() reuses them on a page turn by setting each picture's frame to a preset number,
 * and a tap reads that frame back. Numbers without a row in the table get a cover. The grid is
 * redrawn on page turns and not when the character changes.
 */
#include "dressup/presets_page.h"

#include <algorithm>

#include "presets/preset_table.h"
#include "presets/presets.h"

namespace marovelle {
namespace {

constexpr int cellCount = 12;
constexpr int pageCount = 52;
constexpr double nameHeight = 20;

// The frame of `coverup`, by which end of the page is empty.
int coverFrame(bool firstCovered, bool lastCovered) {
    // Both ends empty gives 3, only the first 4, only the last 2, neither 1.
    return firstCovered ? (lastCovered ? 3 : 4) : (lastCovered ? 2 : 1);
}

}  // namespace

PresetsPage::PresetsPage(Place place, const PageInfo& info)
    : Page(std::move(place), info),
      pager_(add<Pager>(
          "", takeFromTitle(180),
          [this](int step) {
              root.pagepreset = wrapped(page() + step, 1, pageCount);
              updatepreset();
          },
          PagerNames{"presetleftbt", "presetrightbt"})) {
    for (int number = 1; number <= cellCount; ++number) {
        addCell(number, Grid{body(), 4, 3, 7}.cell(number));
    }
    // The covers are raised over the buttons, so they must not take the taps meant for them.
    coverup.letPointerThrough();
    coverup.raise();
    updatepreset();
}

void PresetsPage::addCell(int number, const Rect& box) {
    auto& button = add<Button>("presetbt" + std::to_string(number), box,
                               ButtonLook{.colour = theme::mist, .click = Click::none});
    Clip& picture = button.face().add("presetx" + std::to_string(number));
    // The frame is read at the press, so the handler follows page turns without being set again.
    button.onPress([this, &picture] { pick(picture.frame()); });

    Clip& cover = coverup.add("");
    cover.add<Shape>("", theme::well(box.inset(-2, -3).moved(0, 1), theme::cream, 0));
    cover.add<Shape>("", theme::well(box));
    cover.add<Picture>("", "icon/hanger", box.centre(), 2);

    const Rect face = button.faceBox().inset(3);
    cells_.push_back(
        {button, picture,
         picture.add<PoseThumbnail>("", Rect{face.x, face.y, face.width, face.height - nameHeight + 2}),
         picture.add<TextField>("", Rect{face.x, face.bottom() - nameHeight, face.width, nameHeight},
                                theme::label(14)),
         cover});
}

void PresetsPage::pick(int preset) {
    // The button itself has no click sound, so a number without a preset stays silent.
    if (stage().once<PresetTable>().row(preset)) {
        playClick(root);
        root.pickpreset = preset;
        presetgo(root);
    }
}

int PresetsPage::page() const {
    return std::clamp(root.pagepreset.integer(), 1, pageCount);
}

void PresetsPage::updatepreset() {
    pager_.showPage(page(), pageCount);
    // Page 3 starts from 24, and the increment in the loop makes its cells 25 to 36.
    int preset = cellCount * (page() - 1);
    for (const Cell& cell : cells_) {
        const bool exists = stage().once<PresetTable>().row(++preset).has_value();
        cell.picture.stopAt(preset);
        cell.picture.setVisible(exists);
        cell.cover.setVisible(!exists);
        if (exists) {
            const Character look = presetLook(stage(), preset);
            cell.model.showStance(look[Attribute::stance].integer());
            cell.model.dress(look);
            cell.name.setText(look[Attribute::namex].text());
        }
    }
    coverup.stopAt(coverFrame(cells_.front().cover.visible(), cells_.back().cover.visible()));
}

}  // namespace marovelle
