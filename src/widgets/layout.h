#pragma once
// Arithmetic for laying out rows and grids, and for stepping through pages.

#include <algorithm>

#include "stage/geometry.h"

namespace marovelle {

// An area cut into equal cells, numbered from 1 along each row.
struct Grid {
    Rect area;
    int columns = 1;
    int rows = 1;
    double gap = 6;

    constexpr Rect cell(int number) const {
        const double width = (area.width + gap) / columns;
        const double height = (area.height + gap) / rows;
        const int row = (number - 1) / columns;
        return {area.x + (number - 1) % columns * width, area.y + row * height, width - gap, height - gap};
    }
};

// How far a box that fits in the room must move to lie within it.
constexpr Point shiftInto(const Rect& box, const Rect& room) {
    return {std::max(0.0, room.x - box.x) - std::max(0.0, box.right() - room.right()),
            std::max(0.0, room.y - box.y) - std::max(0.0, box.bottom() - room.bottom())};
}

// A step past either end of first..last comes in at the other.
constexpr int wrapped(int value, int first, int last) {
    return value > last ? first : value < first ? last : value;
}

}  // namespace marovelle
