/*
 * Loads the layouts from a table and puts two clips on a layout's spots. The list is filled with
 * plain layouts first, so a number without a row still has usable spots and an empty name.
 */
#include "skit/layouts.h"

#include <algorithm>

#include "stage/table.h"

namespace marovelle {
namespace {

constexpr std::array<Layout::Spot, skitSideCount> plainSpots{{{{280, 470}}, {{570, 470}}}};

Layout::Spot readSpot(const Table::Row& row, const std::string& side, const Layout::Spot& plain) {
    constexpr double smallestScale = 0.1;
    // Keeps the scale positive as Spot requires: 0 or -1 in the table becomes 0.1.
    return {{row.number("x" + side, plain.feet.x), row.number("y" + side, plain.feet.y)},
            std::max(row.number("scale" + side, plain.scale), smallestScale),
            row.number("turn" + side)};
}

void put(Clip& clip, const Layout::Spot& spot) {
    clip.moveTo(spot.feet);
    clip.setScale(spot.scale);
    clip.setRotation(spot.turn);
}

}  // namespace

// The clips must share a parent for the raising to order them. On equal scales the right one goes
// in front.
void Layout::place(Clip& left, Clip& right) const {
    put(left, spots[0]);
    put(right, spots[1]);
    (spots[0].scale > spots[1].scale ? left : right).raise();
}

SkitLayouts::SkitLayouts(const Device& device) : layouts_(layoutCount, Layout{"", plainSpots}) {
    const Table table = Table::load("skit/layouts.tsv", device.assets, device.messages);
    int number = 0;
    for (Layout& layout : layouts_) {
        // Rows are looked up by number from 1, so their order in the file does not matter.
        if (const Table::Row* row = table.find(++number)) {
            layout = {row->text("name"),
                      {readSpot(*row, "1", plainSpots[0]), readSpot(*row, "2", plainSpots[1])}};
        }
    }
}

}  // namespace marovelle
