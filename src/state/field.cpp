/*
 * Builds named values, single or in indexed families, and gives the address of each to a
 * FieldRegistry during construction. A family keeps its cells in one flat vector that is sized
 * once, because reallocating it would leave the registry's pointers dangling. Access by index runs
 * through position() and cell(), which answer a bad index with a placeholder instead of an error.
 */
#include "state/field.h"

#include <algorithm>
#include <array>
#include <utility>

namespace marovelle {
namespace {

// The pattern npcmsg#x# with {2, 1, 1} gives npcmsg2x1. Spare indices are ignored, and a fourth
// '#' makes at() throw.
std::string fullName(std::string_view pattern, std::array<int, 3> indices) {
    std::string name;
    std::size_t used = 0;
    for (const char letter : pattern) {
        if (letter == '#') {
            name += std::to_string(indices.at(used++));
        } else {
            name += letter;
        }
    }
    return name;
}

}  // namespace

// 0 fails within(), which starts at 1, so a fractional number selects no cell.
Index::Index(const Value& value) : number_(value.integer() == value.number() ? value.integer() : 0) {}

Field::Field(FieldRegistry* registry, std::string_view name, const Value& initial, SaveGroup group)
    : Value(initial), initial_(initial) {
    registry->declareField(std::string(name), *this, group);
}

Field::~Field() = default;

Field& Field::operator=(const Value& value) {
    Value::operator=(value);
    return *this;
}

Defaults::Defaults(std::initializer_list<Value> values) : values_(values) {}

FieldFamily::FieldFamily(FieldRegistry* registry, std::string_view pattern, Range range, Defaults defaults,
                         SaveGroup group, IsSaved isSaved)
    : range_(range),
      defaults_(std::move(defaults)),
      cells_(static_cast<std::size_t>(range.first * range.second * range.third)) {
    // Must precede the declarations: for a saved group, declareField copies the cell's contents as
    // its default.
    reset();
    for (int first = 1; first <= range.first; ++first) {
        // Members that isSaved refuses are still declared and found by name; they just join no
        // save.
        const SaveGroup savedBy = isSaved == nullptr || isSaved(first) ? group : SaveGroup::none;
        for (int second = 1; second <= range.second; ++second) {
            for (int third = 1; third <= range.third; ++third) {
                registry->declareField(fullName(pattern, {first, second, third}), cell(first, second, third),
                                       savedBy);
            }
        }
    }
}

FieldFamily::~FieldFamily() = default;

void FieldFamily::fill(const Value& value) {
    std::fill(cells_.begin(), cells_.end(), value);
}

void FieldFamily::reset() {
    const auto rowLength = static_cast<std::size_t>(range_.second) * static_cast<std::size_t>(range_.third);
    for (std::size_t at = 0; at < cells_.size(); ++at) {
        // The division leaves the offset of the first index: with range {3, 2}, cells 2 and 3 both
        // give 1 and take the second default.
        cells_[at] = defaults_.at(at / rowLength);
    }
}

// Past the last cell if any index is out of range.
std::size_t FieldFamily::position(Index first, Index second, Index third) const {
    if (!first.within(range_.first) || !second.within(range_.second) || !third.within(range_.third)) {
        return cells_.size();
    }
    const std::size_t row = first.offset() * static_cast<std::size_t>(range_.second) + second.offset();
    return row * static_cast<std::size_t>(range_.third) + third.offset();
}

Value& FieldFamily::cell(Index first, Index second, Index third) {
    const std::size_t at = position(first, second, third);
    // The assignment belongs to the last operand alone. It clears the placeholder on each miss, so
    // an earlier stray write is not read back.
    return at < cells_.size() ? cells_[at] : nowhere_ = {};
}

const Value& FieldFamily::cell(Index first, Index second, Index third) const {
    static const Value unset;
    const std::size_t at = position(first, second, third);
    return at < cells_.size() ? cells_[at] : unset;
}

FieldList::FieldList(FieldRegistry* registry, std::string_view pattern, int count, Defaults defaults,
                     SaveGroup group, IsSaved isSaved)
    : FieldFamily(registry, pattern, {count}, std::move(defaults), group, isSaved) {}

FieldGrid::FieldGrid(FieldRegistry* registry, std::string_view pattern, Range range, Defaults defaults,
                     SaveGroup group)
    : FieldFamily(registry, pattern, range, std::move(defaults), group) {}

// The field itself is left in SaveGroup::none; listGroup applies to the list only.
FieldAndList::FieldAndList(FieldRegistry* registry, std::string_view name, int count, const Value& initial,
                           SaveGroup listGroup)
    : Field(registry, name, initial), list(registry, std::string(name) + '#', count, initial, listGroup) {}

}  // namespace marovelle
