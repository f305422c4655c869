#pragma once
// Arithmetic for laying out rows and grids, and for stepping through pages.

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

// A step past either end of first..last comes in at the other.
constexpr int wrapped(int value, int first, int last) {
    return value > last ? first : value < first ? last : value;
}

}  // namespace marovelle
