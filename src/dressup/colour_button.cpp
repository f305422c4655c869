/*
 * Draws a round swatch into a clip handed in by the caller, and takes the press on its own hit
 * box. `refresh` reads the edited character and sets the swatch's visibility, frame and tint; a
 * later change of colour or part shows after the next call. A press looks up the colour box and
 * opens it for the same target, which is held by reference and so must outlive the button.
 */
#include "dressup/colour_button.h"

#include <algorithm>

#include "dressup/colour_box.h"
#include "dressup/editor.h"
#include "figure/palette.h"

namespace marovelle {
namespace {

constexpr double largestDiameter = 44;

// The hollow goes into the holder, not the swatch, so it stays in view when `refresh` hides the
// swatch.
Clip& addSwatch(Clip& holder, std::string name, const Rect& circle) {
    holder.letPointerThrough();
    holder.add<Shape>("", theme::well(circle.inset(5), theme::dusk.faded(0.14), circle.width));
    return holder.add(std::move(name));
}

// At the left end of the box.
Rect circleIn(const Rect& box) {
    // A box 100 by 40 gives min(44, 96, 34) = 34; the circle then has 2 above it and 4 below.
    const double diameter = std::min({largestDiameter, box.width - 4, box.height - 6});
    return {box.x + 2, box.centre().y - diameter / 2 - 1, diameter, diameter};
}

}  // namespace

ColourButton::ColourButton(Place place, const ColourTarget& target, const Rect& box, Clip& holder,
                           std::string swatchName)
    : GameClip(std::move(place)),
      target_(target),
      swatch_(addSwatch(holder, std::move(swatchName), circleIn(box))) {
    const Rect circle = circleIn(box);
    const double radius = circle.width / 2;
    swatch_.add<Shape>("", theme::well(circle.inset(-1).moved(0, 2.5), theme::ink.faded(0.3), radius + 1));
    colx = &swatch_.add<Shape>("colx", theme::well(circle, theme::white, radius));
    swatch_.add<Shape>(
        "", theme::well(Rect::around(circle.centre() - Point{0, radius * 0.52}, {radius, radius * 0.5}),
                        theme::white.faded(0.35), radius));
    offSign_ = &swatch_.add<Picture>("", "icon/none", circle.centre());
    swatch_.add<Shape>("", theme::card(circle, noColour, radius));

    setHitBox(box);
    onPress([this] {
        if (auto* colorbox = root.find<ColourBox>("colorbox"); colorbox != nullptr && usable()) {
            playClick(root);
            colorbox->open(target_);
        }
    });
    refresh();
}

bool ColourButton::usable() const {
    // Below 1 the part is not worn. Eyes and targets without a part pass untested.
    return target_.part == nullptr || target_.part->part == Part::eyes ||
           edited(root)[target_.part->attribute] >= 1;
}

void ColourButton::refresh() {
    const Value& colour = edited(root)[target_.attribute];
    const bool off = isRemovable(target_) && colour == layerOff;
    swatch_.setVisible(usable());
    swatch_.stopAt(off ? 2 : 1);
    // `layerOff` is a marker and no colour, so it must not reach the tint.
    colx->setTint(off ? Tint{} : Tint::full(colour.colour()));
    offSign_->setVisible(off);
}

void ColourButton::setHeld(bool held) {
    swatch_.setY(held ? 2 : 0);
}

}  // namespace marovelle
