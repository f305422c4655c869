/*
 * Both clips build their children once, in the constructor; after that only the poster changes,
 * when `arrange` turns its backdrop to the current frame.
 */
#include "minigames/posters.h"

#include "stage/shape.h"
#include "stage/text_field.h"
#include "widgets/theme.h"

namespace marovelle {

Poster::Poster(Place place, const Rect& box) : Clip(std::move(place)) {
    constexpr double radius = 10;
    picture_.fillBox(box, radius);
    // The backdrop is added by its member initialiser, before this body runs, so the frame comes
    // after it.
    add<Shape>("", theme::card(box, noColour, radius));
}

BonusBadge::BonusBadge(Place place, Point centre) : Clip(std::move(place)) {
    moveTo(centre);
    letPointerThrough();
    add<Picture>("", "minigame/rosette");
    add<Picture>("", "icon/gem", Point{0, -9}, 0.7);
    add<TextField>("", Rect{-20, -3, 40, 24}, theme::label(18), "x2");
}

}  // namespace marovelle
