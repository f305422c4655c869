/*
 * Writes the selected character out as a sheet of numbers with a row of buttons below. The
 * constructor builds everything once: addLines() places the table's cells, addNumber() draws each
 * one, and addButtons() works out the two lines for copying. Later changes to the character
 * therefore reach neither the sheet nor the copied text. Moves to another view go through
 * root.numopen, followed by customupdate().
 */
#include "dressup/code_sheet.h"

#include <set>

#include "dressup/character_codes.h"
#include "dressup/editor.h"
#include "dressup/home_layout.h"
#include "widgets/plate.h"

namespace marovelle {
namespace {

// Three columns of 12 make room for line numbers 1 to 36.
constexpr int linesPerColumn = 12;
constexpr int columnCount = 3;
constexpr double captionWidth = 84;
constexpr double buttonHeight = 42;

}  // namespace

CodeSheet::CodeSheet(Place place)
    : Dialog(std::move(place), {.box = {236, 8, 608, 484},
                                .title = "",
                                .icon = "code",
                                .surround = Surround::live,
                                .titleName = "namex"}) {
    setTitle(edited(root)[Attribute::namex].text());
    const Rect room = body();
    // The lines start 4 above the body and end 50 above its bottom; the buttons take the last 42,
    // which leaves a gap of 8.
    addLines({room.x, room.y - 4, room.width, room.height - buttonHeight - 4});
    addButtons({room.x, room.bottom() - buttonHeight, room.width, buttonHeight});
}

void CodeSheet::addLines(const Rect& room) {
    const Grid columns{room, columnCount, 1, 8};
    // Several cells can share a line, and this set remembers which lines already have their
    // background and caption.
    std::set<int> captioned;
    int number = 0;
    for (const SheetCell& cell : editorTables(*this).sheet) {
        const Grid lines{columns.cell((cell.line - 1) / linesPerColumn + 1), 1, linesPerColumn, 3};
        const Rect line = lines.cell((cell.line - 1) % linesPerColumn + 1);
        // The insertion succeeds for the first cell of a line and for no other. The background is
        // added before the number, which would otherwise end up beneath it.
        if (captioned.insert(cell.line).second) {
            add<Shape>("", theme::well(line, theme::mist, 8));
            add<TextField>("", Rect{line.x + 6, line.y, captionWidth - 6, line.height},
                           theme::label(13, Align::start), cell.caption);
        }
        const Grid places{
            Rect{line.x + captionWidth, line.y, line.width - captionWidth, line.height}.inset(2), 3, 1, 2};
        // The number counts cells in the table's order and goes into the holder's name, so
        // reordering the table renames the holders.
        addNumber(++number, places.cell(cell.place), cell.attribute);
    }
}

// A colour's box is filled with the colour itself and its number is set in the banner style, while
// other values stand as plain labels on white.
void CodeSheet::addNumber(int number, const Rect& box, Attribute attribute) {
    const Character& look = edited(root);
    const bool colour = attributeInfo(attribute).kind == AttributeKind::colour;
    Clip& holder = add("numx" + std::to_string(number));
    holder.add<Shape>("", ShapeLook{.box = box,
                                    .radius = 6,
                                    .fill = colour ? look[attribute].colour() : theme::white,
                                    .outline = theme::dusk,
                                    .outlineWidth = 1});
    holder.add<TextField>("num", box, colour ? theme::banner(13) : theme::label(14),
                          codeOf(look, attribute, stage().once<Palettes>()));
}

void CodeSheet::addButtons(const Rect& row) {
    const Grid grid{row, 4, 1, 7};
    add<Button>("sheetbt1", grid.cell(1),
                ButtonLook{.icon = "layers", .caption = "Head layers", .textSize = 14},
                [this] { showCloseUp(HomeLayout::closeUp); });
    add<Button>("sheetbt2", grid.cell(2),
                ButtonLook{.icon = "zoom-in", .caption = "Close-up", .textSize = 14},
                [this] { showCloseUp(HomeLayout::secondCloseUp); });

    auto& copied = add<Notice>("", "copy", "Copied!", body().centre());
    // This helper may capture by reference because it is used within this function alone. The
    // button's handler outlives it, so the handler holds its own copy of the line; copied refers
    // to a child of the sheet.
    const auto addCopy = [&](std::string name, int cell, const std::string& icon, const std::string& caption,
                             const std::string& line) {
        add<Button>(std::move(name), grid.cell(cell),
                    ButtonLook{.icon = icon,
                               .caption = caption,
                               .colour = theme::mint,
                               .click = Click::none,
                               .textSize = 14},
                    [this, &copied, line] {
                        root.device.system.copyToClipboard(line);
                        copied.playFrom(2);
                    });
    };
    const Palettes& palettes = stage().once<Palettes>();
    // Both lines are made now and not at the tap, which keeps them in step with the numbers shown.
    addCopy("copybt", 3, "copy", "Copy all", presetLine(edited(root), editorTables(*this), palettes));
    addCopy("colorbt", 4, "palette", "Copy colours", schemeLine(edited(root), editorTables(*this), palettes));
}

void CodeSheet::showCloseUp(HomeLayout closeUp) {
    // Both fields have to be set before customupdate, which is given the root and nothing else to
    // go by.
    root.numopen = closeUp;
    root.custompage = CustomPage::closed;
    customupdate(root);
}

void CodeSheet::dismiss() {
    // Puts the normal layout back first and closes the sheet last.
    root.numopen = HomeLayout::normal;
    customupdate(root);
    close();
}

}  // namespace marovelle
