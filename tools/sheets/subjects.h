#pragma once
// The families of artwork that can be put on a sheet, and how one number of each is shown.

#include <functional>
#include <string>
#include <vector>

#include "common/offscreen.h"

namespace marovelle {

struct SheetFamily {
    std::string name;
    std::vector<int> numbers;
    std::function<std::string(int number)> title;

    // Adds the drawing to `cell`, in the coordinates of `framing`. `alone` is for a picture of its own,
    // as against a place on a contact sheet.
    std::function<void(Clip& cell, int number, bool alone)> show;
    Rect framing;
    int columns = 8;
    int rows = 4;
};

std::vector<SheetFamily> sheetFamilies(Offscreen& offscreen);

}  // namespace marovelle
