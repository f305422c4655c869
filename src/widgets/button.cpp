/*
 * Builds a button from a fixed base and a movable face that holds the plate, shine, icon and
 * caption. `layOutFace` places and fills these parts, while `paintFace` derives colours and text
 * style from the enabled and selected state, so each setter changes the state and reruns the
 * passes that depend on it.
 */
#include "widgets/button.h"

#include <algorithm>

#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr double lift = 2.5;     // how far the face stands above its base
constexpr double iconSize = 30;  // as drawn
constexpr double captionLine = 16;
constexpr Colour disabledColour = 0xE2DBF0;

bool isLight(Colour colour) {
    // The weights add up to 10, so the limit is a weighted mean of 172 a channel. The disabled
    // colour (226, 219, 240) gives 2232 and counts as light; mint does so whatever its sum.
    return 3 * colour.red() + 6 * colour.green() + colour.blue() > 1720 || colour == theme::mint;
}

}  // namespace

Button::Button(Place place, const Rect& box, const ButtonLook& look, std::optional<Handler> onPress)
    : GameClip(std::move(place)),
      look_(look),
      base_(add<Shape>("", theme::well(Rect::around({0, lift}, box.size()).inset(-1), theme::ink.faded(0.35),
                                       look.radius + 1))),
      face_(add("")),
      plate_(face_.add<Shape>("", theme::card(Rect::around({}, box.size()), look.colour, look.radius))),
      shine_(face_.add<Shape>("", ShapeLook{})),
      icon_(face_.add<Picture>("", "")),
      caption_(face_.add<TextField>("", Rect{}, theme::label())) {
    moveTo(box.centre());
    // Must come before the two calls below, which read the hit box through `faceBox()`.
    setHitBox(Rect::around({}, box.size()));
    layOutFace();
    paintFace();
    if (look.click != Click::none) {
        // Registered ahead of the owner's handler so that the click comes first. It reads
        // `look_.click` at the time of the press, which lets `dim()` silence it later.
        on(look.actsOn, [this] { playClick(root, look_.click); });
    }
    if (onPress) {
        on(look.actsOn, std::move(*onPress));
    }
}

void Button::layOutFace() {
    const Rect inside = faceBox().inset(3);
    const double shineInset = std::min({look_.radius, inside.width / 2, inside.height / 2}) / 4;
    shine_.setLook(theme::well({inside.x + shineInset, inside.y, inside.width - 2 * shineInset,
                                std::min(inside.height * 0.45, 18.0)},
                               theme::white.faded(0.22), look_.radius - 3));

    Rect iconBox = inside;
    Rect captionBox = inside;
    if (!look_.icon.empty() && !look_.caption.empty() && look_.stacked) {
        // The icon gives up 15 at the bottom and the caption starts 16 from it, so the two boxes
        // overlap by 1.
        iconBox.height -= captionLine - 1;
        captionBox = {inside.x - 1, inside.bottom() - captionLine, inside.width + 2, captionLine + 1};
    } else if (!look_.icon.empty() && !look_.caption.empty()) {
        const double margin = inside.width > 110 ? 6 : 1;
        iconBox = {inside.x + margin, inside.y, std::min(inside.height, iconSize), inside.height};
        captionBox = {iconBox.right(), inside.y, inside.right() - iconBox.right() - margin, inside.height};
    }
    const double room = std::min(iconBox.width, iconBox.height);
    icon_.setArt({look_.icon.empty() ? "" : "icon/" + look_.icon});
    icon_.moveTo(iconBox.centre());
    // Room below 30 shrinks the icon with it, room up to about 42 holds it at 0.92, and beyond
    // that it grows more slowly: 20 gives 0.61 and 60 gives 1.30.
    icon_.setScale(std::min(room / iconSize * 0.92, std::max(0.92, room / 46)));
    caption_.setBox(captionBox);
    caption_.setText(look_.caption);
}

void Button::paintFace() {
    // Disabled wins over selected, and neither overwrites `look_.colour`, so the button's own
    // colour returns afterwards.
    const Colour colour = !enabled_ ? disabledColour : selected_ ? theme::sun : look_.colour;
    const bool light = isLight(colour);
    ShapeLook plate = theme::card(faceBox(), colour, look_.radius);
    plate.outline = theme::ink.faded(enabled_ ? 1 : 0.3);
    plate_.setLook(plate);
    TextStyle style = theme::paragraph(look_.stacked ? theme::smallestText : look_.textSize, Align::centre,
                                       !enabled_ ? theme::dusk
                                       : light   ? theme::ink
                                                 : theme::white);
    style.wrap = look_.caption.find(' ') != std::string::npos;
    if (!light) {
        style.outline = colour.mixed(theme::ink, 0.55);
        style.outlineWidth = 1.2;
    }
    caption_.setStyle(style);
}

void Button::setColour(Colour colour) {
    look_.colour = colour;
    paintFace();
}

void Button::setCaption(const std::string& caption) {
    look_.caption = caption;
    // A caption needs both passes, because `paintFace` allows wrapping only where the text has a
    // space.
    layOutFace();
    paintFace();
}

void Button::setIcon(const std::string& icon) {
    look_.icon = icon;
    layOutFace();
}

void Button::setSelected(bool selected) {
    selected_ = selected;
    paintFace();
}

void Button::setEnabled(bool enabled) {
    letPointerThrough(!enabled);
    base_.setVisible(enabled);
    enabled_ = enabled;
    icon_.setAlpha(enabled ? 1 : 0.45);
    paintFace();
}

void Button::dim() {
    setEnabled(false);
    // Has to follow `setEnabled(false)`, which lets the pointer through. The click is gone for
    // good: a later `setEnabled(true)` brings back the look but not the sound.
    letPointerThrough(false);
    look_.click = Click::none;
}

void Button::setHeld(bool held) {
    held = held && enabled_;
    // The face drops by exactly its height above the base.
    face_.setY(held ? lift : 0);
    plate_.setTint({theme::ink, held ? 0.15 : 0});
}

void playClick(GameRoot& root, Click click) {
    if (click != Click::none) {
        playEffect(root, click == Click::close ? Sfx::clicksfx3 : Sfx::clicksfx);
    }
}

}  // namespace marovelle
