/*
 * Builds an editor page from the table of parts, one row for each part whose page matches the
 * label, plus an extra row for hair colours or eye controls. Rows, colours and switches add
 * refreshers, and refresh() runs them when the page opens and after the character changes. The
 * dice and switches write to the selected character and call updatechar(), and the page redraws on
 * its next tick. Tapping a part stores its category and page in the root and opens the item
 * chooser.
 */
#include "dressup/parts_page.h"

#include <algorithm>

#include "dressup/item_pages.h"
#include "dressup/randomisers.h"
#include "figure/dressing.h"

namespace marovelle {
namespace {

constexpr int lastWink = 10;

}  // namespace

PartsPage::PartsPage(Place place, const PageInfo& info)
    : Page(std::move(place), info),
      opencustom(add<Panel<ItemChooser>>("opencustom", std::string(info.icon))) {
    const bool hair = info.page == CustomPage::hairstyle;
    const bool face = info.page == CustomPage::face;
    const auto& parts = editorTables(*this).parts;
    const auto count = static_cast<int>(std::ranges::count(parts, info.label, &EditorPart::page));
    // The extra row has to be counted here, since the grid divides the height by this number: a
    // hair page with 4 parts gets 5 rows.
    const Grid rows{body().inset(0, -3), 1, count + (hair || face ? 1 : 0), 5};

    int row = 0;
    for (const EditorPart& part : parts) {
        if (part.page == info.label) {
            // Captures the part by reference, so the editor's table must keep its entries in place
            // while the page exists. Hair rows take the full width because their colours have a
            // row of their own.
            auto& added = add<PartRow>("", part, rows.cell(++row), !hair, [this, &part] { browse(part); });
            refreshers_.emplace_back([&added] { added.refresh(); });
        }
    }
    if (hair) {
        addHairColours(rows.cell(++row));
    } else if (face) {
        addEyeControls(rows.cell(++row));
    }
    addDice();
    // Created before the rows, so it is raised to open above them.
    opencustom.raise();
}

void PartsPage::addDice() {
    // Hair uses a shorter stem than its label, which gives `randomhairbt` instead of
    // `randomhairstylebt`.
    const std::string stem =
        std::string("random") + (info_.page == CustomPage::hairstyle ? "hair" : info_.label);
    const Grid dice{takeFromTitle(290), 2};
    add<Button>(stem + "bt", dice.cell(1),
                ButtonLook{.icon = "dice",
                           .caption = "Mix styles",
                           .colour = theme::mint,
                           .click = info_.page == CustomPage::weapon ? Click::none : Click::normal,
                           .textSize = 15},
                [this] {
                    randomiseParts(edited(root), info_.page, root.random);
                    updatechar(root);
                });
    add<Button>(
        stem + "colbt", dice.cell(2),
        ButtonLook{.icon = "palette", .caption = "Mix colours", .colour = theme::mint, .textSize = 15},
        [this] {
            randomiseColours(edited(root), info_.page, stage().once<Palettes>().mainpalette, root.random);
            updatechar(root);
        });
}

void PartsPage::addHairColours(const Rect& row) {
    add<Shape>("", theme::well(row));
    const Grid grid{row.inset(8, 0), 4};
    int cell = 0;
    for (const ColourTarget& target : editorTables(*this).colours) {
        // Targets tied to a part are shown by its PartRow; skin is left out because it is no hair
        // colour.
        if (target.part == nullptr && target.attribute != Attribute::skincolor) {
            const Rect box = grid.cell(++cell);
            Clip& holder = add(std::string(attributeInfo(target.attribute).name));
            auto& button = add<ColourButton>(target.button, target, box, holder, "colbox");
            add<TextField>("", box.inset(27, 0).moved(27, 0), theme::paragraph(15, Align::start),
                           target.title);
            refreshers_.emplace_back([&button] { button.refresh(); });
        }
    }
}

void PartsPage::addEyeControls(const Rect& row) {
    add<Shape>("", theme::well(row));
    const Grid grid{row.inset(6).moved(0, -1), 3};
    addEyeSwitch("eyecambt", grid.cell(1), "Look at me", Attribute::eyecam);
    addEyeSwitch("highbt", grid.cell(2), "Shine", Attribute::eyehigh);

    const auto wink = [this](int step) {
        stepRound(edited(root)[Attribute::eyewink], step, 0, lastWink);
        updatechar(root);
        // Shows the new number at once instead of waiting for the page's next tick.
        refresh();
    };
    const Rect box = grid.cell(3);
    TextField& winkx =
        add<Pager>("", box, wink, PagerNames{"winkleftbt", "winkrightbt", "winkx"}, Click::none).label;
    // Moves the left edge in by 26 and leaves the right edge where it was, which makes room for
    // the wink picture.
    winkx.setBox(winkx.box().inset(13, 0).moved(13, 0));
    add<Picture>("", "icon/wink", box.centre() - Point{12, 0}, 0.9);
    refreshers_.emplace_back([this, &winkx] { winkx.setText(edited(root)[Attribute::eyewink].text()); });
}

void PartsPage::addEyeSwitch(std::string name, const Rect& box, const std::string& caption,
                             Attribute attribute) {
    auto& button = add<Button>(std::move(name), box, ButtonLook{.colour = theme::white, .click = Click::none},
                               [this, attribute] {
                                   edited(root)[attribute].toggle();
                                   updatechar(root);
                               });
    const Rect face = button.faceBox();
    button.face().add<TextField>("", Rect{face.x + 4, face.y, face.width - 68, face.height}, theme::label(14),
                                 caption);
    auto& toggle = button.face().add<Toggle>("", Point{face.right() - 34, 0});
    refreshers_.emplace_back([this, &toggle, attribute] { toggle.setOn(edited(root)[attribute] == 1); });
}

void PartsPage::browse(const EditorPart& part) {
    // Boys' hair has its own pages from 11, so the chooser opens there for a character that is not
    // a girl and on page 1 otherwise.
    const bool boysHair = part.info.lastBoys != 0 && edited(root)[Attribute::gender] != girl;
    root.opencustompage = part.category;
    root.opencustompageon = boysHair ? firstBoysPage : 1;
    opencustomgo(root);
}

void PartsPage::refresh() {
    for (const Action& refresher : refreshers_) {
        refresher();
    }
}

}  // namespace marovelle
