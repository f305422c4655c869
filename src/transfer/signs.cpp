/*
 * Draws the signs that the transfer dialogs show: a patch of sky, a flying bird beside a caption,
 * and a rain cloud with an explanation. Each lays out its parts from the box it is given.
 * WaitingSign chooses between sky and a plain card by the height of that box, and ProgressSign
 * wraps one so that a frame number turns it on and off.
 */
#include "transfer/signs.h"

#include "stage/text_field.h"
#include "widgets/button.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr double cardRadius = 14;
constexpr Size skySize{380, 360};  // as drawn, around its origin
constexpr int wingBeatFrames = 12;
constexpr double birdWidth = 110;
constexpr double tallestPlainSign = 120;  // a taller one has room for a sky

}  // namespace

SkyCard::SkyCard(Place place, const Rect& box) : Clip(std::move(place)) {
    // The drawing's lower edge sits on the box's, and the crop is the box as seen from the
    // drawing's centre. A box of 364 by 192 at (399, 261) puts the centre at (581, 273) and starts
    // the crop at (-182, -12).
    const Point centre{box.centre().x, box.bottom() - skySize.height / 2};
    add<Picture>("", "transfer/sky", centre).setCrop(RoundRect{box.moved(-centre.x, -centre.y), cardRadius});
    add<Shape>("", theme::card(box, noColour, cardRadius));
}

WaitingSign::WaitingSign(Place place, const Rect& box, const std::string& caption)
    : Animation(std::move(place), wingBeatFrames) {
    if (box.height > tallestPlainSign) {
        add<SkyCard>("", box);
    } else {
        add<Shape>("", theme::card(box, theme::white, cardRadius));
    }
    // A box 100 high gives 1. One 192 high would give 1.92 and is held to 1.4, at which the bird
    // takes 154 of the width.
    const double scale = std::min(box.height / 100, 1.4);
    const Point perch{box.x + 8 + scale * birdWidth / 2, box.centre().y};
    const double wordsLeft = box.x + 12 + scale * birdWidth;
    add<TextField>("", Rect{wordsLeft, box.y, box.right() - 10 - wordsLeft, box.height}, theme::paragraph(20),
                   caption);

    Clip& bird = add("");
    bird.setScale(scale);
    bird.add<Picture>("", "transfer/post-bird");
    Clip& wing = bird.add<Picture>("", "transfer/wing", Point{-8, 0});
    animate([&bird, &wing, perch](int frame) {
        // The cast keeps the fraction: whole-number division would give 0 on each frame before the
        // twelfth.
        const double beat = wave(static_cast<double>(frame) / wingBeatFrames);
        bird.moveTo(perch.x, perch.y + 3 * beat);
        wing.setRotation(32 * beat - 12);
    });
    play();
}

FailureSign::FailureSign(Place place, const Rect& box, const std::string& heading, const std::string& text,
                         Action close)
    : Clip(std::move(place)), usual_(text) {
    add<Shape>("", theme::card(box, theme::white));
    add<Picture>("", "transfer/raining", Point{box.x + 62, box.centre().y - 4}, 0.62);
    const Rect words{box.x + 122, box.y + 14, 160, 30};
    add<TextField>("", words, theme::label(20, Align::start, theme::alarm), heading);
    text_ = &add<TextField>("advice", Rect{words.x, words.bottom() + 6, 206, 48},
                            theme::paragraph(15, Align::start), text);
    add<Button>("closebt", Rect{box.right() - 52, box.y + 8, 44, 36},
                ButtonLook{.icon = "close", .colour = theme::pink, .click = Click::close}, std::move(close));
}

// `usual_` is never overwritten here, so an empty text brings back the first words and not the
// latest explanation.
void FailureSign::explain(const std::string& text) {
    text_->setText(text.empty() ? usual_ : text);
}

ProgressSign::ProgressSign(Place where, const Rect& box, const std::string& caption)
    : Clip(std::move(where)) {
    place<WaitingSign>(waiting, waiting, "", box, caption);
}

}  // namespace marovelle
