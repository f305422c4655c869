#pragma once
// The ready-made characters in assets/presets/, by their numbers: `stage.once<PresetTable>()`. A row holds
// the 77 core attributes, with palette numbers in place of colours, and is read when it is first asked for.

#include <map>
#include <optional>

#include "stage/device.h"
#include "stage/table.h"
#include "state/character.h"

namespace marovelle {

class PresetTable {
public:
    explicit PresetTable(const Device& device);

    // Nothing for a number without a row. What a row leaves out is 1.
    std::optional<Character> row(int number) const;
    std::vector<int> numbers() const;

private:
    struct Place {
        std::size_t file;
        std::size_t row;
    };

    std::vector<Table> files_;
    std::map<int, Place> places_;
};

}  // namespace marovelle
