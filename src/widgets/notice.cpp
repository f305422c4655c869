/*
 * Builds a card as wide as its text and hides it; from then on `arrange` works out its visibility,
 * size and opacity from the frame number alone.
 */
#include "widgets/notice.h"

#include "stage/animation.h"
#include "stage/picture.h"
#include "stage/shape.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr int length = 48;

}  // namespace

Notice::Notice(Place place, const std::string& icon, const std::string& text, Point centre)
    : Clip(std::move(place)) {
    moveTo(centre);
    letPointerThrough();
    setLength(length);
    restOn(1);

    // The plate is added first to lie beneath the words, but gets its look last, because its width
    // depends on the measured text.
    auto& plate = card_.add<Shape>("", ShapeLook{});
    auto& words = card_.add<TextField>("", Rect::around({20, 0}, {700, 56}), theme::label(20), text);
    // A text 200 wide gives a card of 290 and a field of 210, which leaves room for the icon on
    // the left.
    const Rect box = Rect::around({}, {words.textSize().width + 90, 60});
    words.setBox(Rect::around({20, 0}, {box.width - 80, 56}));
    plate.setLook(theme::card(box, theme::cream, 30));
    card_.add<Picture>("", "icon/" + icon, Point{box.x + 36, 0}, 1.15);
    card_.hide();
}

void Notice::arrange() {
    card_.setVisible(frame() > 1);
    card_.setScale(0.7 + 0.3 * overshoot(progress(frame(), 1, 7)));
    card_.setAlpha(1 - progress(frame(), length - 7, length + 1));
}

}  // namespace marovelle
