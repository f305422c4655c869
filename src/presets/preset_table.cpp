/*
 * Loads the .tsv tables among the presets when built, but notes only where each numbered row lies.
 * row() goes back to that place and turns the cells into a Character. A place holds indexes, not
 * pointers, because files_ may move its tables as it grows.
 */
#include "presets/preset_table.h"

#include "stage/text.h"

namespace marovelle {
namespace {

// A column's heading names one attribute or several, and its cells give their values in the same order.
void readCell(Character& character, std::string_view heading, std::string_view cell) {
    const auto names = words(heading);
    const auto values = words(cell);
    // Names and values are paired up to the shorter list, so a missing value leaves its attribute
    // as it was.
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        const AttributeInfo* info = findAttribute(names[i]);
        if (info == nullptr) {
            continue;
        }
        // A text takes the whole cell, spaces included, and a number that cannot be parsed becomes
        // 1.
        character[info->attribute] =
            info->kind == AttributeKind::text ? Value(cell) : Value(parseInt(values[i]).value_or(1));
    }
}

}  // namespace

PresetTable::PresetTable(const Device& device) {
    for (const std::string& name : device.assets.list("presets")) {
        if (!name.ends_with(".tsv")) {
            continue;
        }
        const Table& file =
            files_.emplace_back(Table::load("presets/" + name, device.assets, device.messages));
        for (std::size_t row = 0; row < file.rows().size(); ++row) {
            // For a number that occurs twice, the row met first stays.
            places_.try_emplace(file.rows()[row].integer("preset"), Place{files_.size() - 1, row});
        }
    }
}

std::optional<Character> PresetTable::row(int number) const {
    const auto found = places_.find(number);
    if (found == places_.end()) {
        return std::nullopt;
    }
    const Table& file = files_[found->second.file];
    const auto& cells = file.rows()[found->second.row].cells();
    Character character;
    // Must come before the cells, which write over it.
    character.fill(1);
    for (std::size_t column = 0; column < cells.size(); ++column) {
        readCell(character, file.columns()[column], cells[column]);
    }
    return character;
}

std::vector<int> PresetTable::numbers() const {
    std::vector<int> numbers;
    // The map keeps its keys sorted, so the numbers come out ascending.
    for (const auto& [number, place] : places_) {
        numbers.push_back(number);
    }
    return numbers;
}

}  // namespace marovelle
