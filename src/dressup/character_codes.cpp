/*
 * Translates between a character's stored values and the numbers used in presets and schemes.
 * codeOf() gives the number for one attribute, and presetLine() and schemeLine() string such
 * numbers together as "name = value;" entries, following the sheet's cells and the scheme table's
 * columns. applyScheme() goes the other way, from a scheme's row to colours in the character. It
 * changes the character's data alone, so a caller that shows the figure must redraw it.
 */
#include "dressup/character_codes.h"

#include <algorithm>
#include <ranges>

namespace marovelle {
namespace {

std::string entry(std::string_view key, const std::string& value) {
    return std::string(key) + " = " + value + ";";
}

// A colour that is in no palette gets the small number that a blank character's colour spells, or else 1.
int fallbackFor(Attribute colour) {
    const int spelled = attributeInfo(colour).initial.integer();
    return spelled <= layerOffIndex ? spelled : 1;
}

// Of the colours that take a scheme's column, the one that gives it: its namesake, or else the first.
std::optional<Attribute> sourceOf(const std::string& column, const EditorTables& tables) {
    if (const AttributeInfo* namesake = findAttribute(column)) {
        return namesake->attribute;
    }
    const auto target = std::ranges::find(tables.colours, column, &ColourTarget::schemeColumn);
    return target != tables.colours.end() ? std::optional(target->attribute) : std::nullopt;
}

}  // namespace

std::string codeOf(const Character& look, Attribute attribute, const Palettes& palettes) {
    std::string text = look[attribute].text();
    if (attributeInfo(attribute).kind != AttributeKind::colour) {
        return text;
    }
    // The skin has a palette of its own, so its number means nothing in the main one. A colour
    // found in neither place still gets a number, through fallbackFor.
    const auto index =
        attribute == Attribute::skincolor ? palettes.skinpalette.swatchOf(text) : palettes.mainIndexOf(text);
    return std::to_string(index.value_or(fallbackFor(attribute)));
}

std::string presetLine(const Character& look, const EditorTables& tables, const Palettes& palettes) {
    std::string line =
        entry(attributeInfo(Attribute::namex).presetField, "'" + look[Attribute::namex].text() + "'");
    for (const SheetCell& cell : tables.sheet) {
        line += entry(attributeInfo(cell.attribute).presetField, codeOf(look, cell.attribute, palettes));
    }
    return line;
}

// Colours that share a column are written as one number, taken from a single source. If they
// differed, the scheme gives them all the same colour when it is applied.
std::string schemeLine(const Character& look, const EditorTables& tables, const Palettes& palettes) {
    std::string line;
    for (const std::string& column : tables.schemes.columns()) {
        // A column that no attribute or colour target claims is left out of the line.
        if (const auto source = sourceOf(column, tables)) {
            line += entry(column, codeOf(look, *source, palettes));
        }
    }
    return line;
}

void applyScheme(Character& look, int scheme, const EditorTables& tables, const Palettes& palettes) {
    const Table::Row* row = tables.schemes.find(scheme);
    if (row == nullptr) {
        return;
    }
    for (const ColourTarget& target : tables.colours) {
        // A 0 leaves the target's present colour alone; other numbers are places in the main
        // palette.
        if (const int index = row->integer(target.schemeColumn); index != 0) {
            look[target.attribute] = palettes.mainpalette.colour(index);
        }
    }
}

}  // namespace marovelle
