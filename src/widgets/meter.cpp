/*
 * Layers a track, a fill, a pale sheen and a border, added in that order, and shows a level by
 * scaling the fill alone.
 */
#include "widgets/meter.h"

#include <algorithm>

#include "widgets/theme.h"

namespace marovelle {

Meter::Meter(Place place, const Rect& box, Colour colour, std::string fillName)
    : Clip(std::move(place)),
      track_(add<Shape>("", theme::well({0, 0, box.width, box.height}, 0x2A1D3A, box.height / 2))),
      window_(add("")),
      fill_(window_.add<Shape>(std::move(fillName), theme::well(track_.look().box, colour, 0))) {
    moveTo(box.topLeft());
    // The fill has square corners, so this mask keeps its left end round at every scale.
    window_.setMask(RoundRect{track_.look().box, box.height / 2});
    add<Shape>("",
               theme::well({6, 2, box.width - 12, box.height * 0.35}, theme::white.faded(0.2), box.height));
    add<Shape>("", theme::card(track_.look().box, noColour, box.height / 2));
}

void Meter::setLevel(double level) {
    // Putting the test this way round also turns NaN into 0.
    fill_.setScale(level > 0 ? std::min(level, 1.0) : 0, 1);
}

}  // namespace marovelle
