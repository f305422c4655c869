/*
 * Shows fourteen colour schemes at a time, each on a thumbnail of the character with four dots of
 * its main colours. The constructor builds the cells once; turning the page only gives them new
 * frames and colours. A cell's button carries its scheme number as its frame, which the press
 * handler reads back to recolour the edited character.
 */
#include "dressup/scheme_chooser.h"

#include "dressup/character_codes.h"
#include "dressup/editor.h"
#include "figure/dressing.h"

namespace marovelle {
namespace {

// Fourteen of the sixteen cells in the 4 by 4 grid; the pager lies across cells 15 and 16. Nine
// pages make 14 * 9 = 126 schemes.
constexpr int cellCount = 14;
constexpr int pageCount = 9;
constexpr double dotSize = 16;
constexpr std::array dotColours{Attribute::haircolor, Attribute::shirtcolor, Attribute::shirtcoloralt,
                                Attribute::pantscolor};

Grid cellsIn(const Rect& body) {
    return {body, 4, 4, 7};
}

// The two cells that a page leaves free.
Rect pagerBox(const Grid& grid) {
    return grid.cell(cellCount + 1).united(grid.cell(cellCount + 2)).inset(14, 26);
}

}  // namespace

SchemeChooser::SchemeChooser(Place place)
    : Dialog(std::move(place),
             {.box = narrowPage, .title = "Colour schemes", .icon = "palette", .surround = Surround::live}),
      pager_(add<Pager>("", pagerBox(cellsIn(body())),
                        [this](int step) { showPage(wrapped(colorpage + step, 1, pageCount)); })) {
    // The cells must exist before showPage, which fills whatever cells_ holds.
    for (int number = 1; number <= cellCount; ++number) {
        addCell(number, cellsIn(body()).cell(number));
    }
    showPage(1);
}

void SchemeChooser::addCell(int number, const Rect& box) {
    auto& button = add<Button>("colorbt" + std::to_string(number), box, ButtonLook{.colour = theme::mist});
    button.onPress([this, &button] {
        // The frame is read at the press, not when the cell is built, because the same button
        // stands for another scheme on each page.
        applyScheme(edited(root), button.frame(), editorTables(*this), stage().once<Palettes>());
        updatechar(root);
    });
    const Rect face = button.faceBox().inset(3);
    Cell cell{
        button,
        button.face().add<PoseThumbnail>("", Rect{face.x, face.y, face.width - dotSize - 3, face.height}),
        {}};
    const Grid column{
        {face.right() - dotSize - 4, face.y + 6, dotSize, face.height - 12}, 1, dotColours.size(), 0};
    // One dot for each entry of dotColours and in the same order, as showPage pairs them by index.
    for (int dot = 1; dot <= column.rows; ++dot) {
        ShapeLook look = theme::card(Rect::around(column.cell(dot).centre(), {dotSize, dotSize}));
        look.outlineWidth = 1.2;
        cell.dots.push_back(&button.face().add<Shape>("", look));
    }
    cells_.push_back(std::move(cell));
}

void SchemeChooser::showPage(int page) {
    colorpage = page;
    pager_.showPage(page, pageCount);
    // The number before the page's first scheme: page 3 starts from 14 * 2 = 28, and the increment
    // below gives its cells 29 to 42.
    int scheme = cellCount * (page - 1);
    // Schemes are tried on this local character, one after another; the edited one is recoloured
    // only by a press.
    Character look(edited(root));
    for (const Cell& cell : cells_) {
        cell.button.stopAt(++scheme);
        applyScheme(look, scheme, editorTables(*this), stage().once<Palettes>());
        cell.model.dress(look);
        for (std::size_t dot = 0; dot < dotColours.size(); ++dot) {
            cell.dots[dot]->setFill(look[dotColours[dot]].colour());
        }
    }
}

}  // namespace marovelle
