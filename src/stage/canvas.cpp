/*
 * Finds where a line of text begins within its box.
 */
#include "stage/canvas.h"

#include <algorithm>

namespace marovelle {
namespace {

double offsetFor(Align align, double spare) {
    // Text too big for its box has no spare room, so it starts at the edge whatever its alignment.
    const double room = std::max(0.0, spare);
    return align == Align::start ? 0 : align == Align::centre ? room / 2 : room;
}

}  // namespace

Point TextLook::cornerOfLine(std::size_t index) const {
    // At size 16 the pitch is 20: three centred lines in a box 100 high start 20 down, and index 1
    // lies at 40.
    const double pitch = style.size * lineSpacing;
    const double top = offsetFor(style.verticalAlign, box.height - pitch * static_cast<double>(lines.size()));
    return {box.x + offsetFor(style.align, box.width - lines[index].width),
            box.y + top + pitch * static_cast<double>(index)};
}

}  // namespace marovelle
