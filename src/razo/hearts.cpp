/*
 * Plays a burst of twelve rising hearts and a gem banner over 56 frames, all placed from the frame
 * number alone. The constructor builds the clips once and leaves them resting on the blank frame
 * 1; `celebrate` writes the sum and plays from frame 2.
 */
#include "razo/hearts.h"

#include "stage/picture.h"
#include "stage/shape.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr int frames = 56;
constexpr int heartCount = 12;
constexpr int framesToRise = 28;
constexpr Rect banner{-98, -34, 196, 68};

void moveHeart(Clip& heart, int number, int frame) {
    // Each heart starts two frames after the one before, so the last, number 11, rises from frame
    // 23 to 51 and ends within the 56.
    const int start = 1 + 2 * number;
    const double risen = progress(frame, start, start + framesToRise);
    // Five and twelve share no factor, so each heart has its own lane: numbers 0, 1 and 2 get
    // -5.5, -0.5 and 4.5.
    const double lane = number * 5 % heartCount - (heartCount - 1) / 2.0;
    heart.setAlpha(risen > 0 ? 1 - easeIn(risen) : 0);
    heart.moveTo(19 * lane + 9 * wave(risen + number / 3.0), 340 - 220 * easeOut(risen));
}

}  // namespace

Hearts::Hearts(Place place, double x) : Animation(std::move(place), frames) {
    setX(x);
    Clip& show = add("");
    Clip& shower = show.add("");
    for (int number = 0; number < heartCount; ++number) {
        shower.add<Picture>("", "icon/heart", Point{}, 0.9 + 0.35 * (number % 3));
    }
    Clip& gemx = show.add("gemx");
    gemx.setY(94);
    gemx.add<Shape>("", theme::card(banner, theme::sun, 20));
    gemx.add<TextField>("", Rect{banner.x, banner.y + 3, banner.width, 28}, theme::label(20),
                        "Friend level up!");
    gemx.add<Picture>("", "icon/gem", Point{-28, 14});
    gemsx = &gemx.add<TextField>("gemsx", Rect{-10, -3, 90, 34}, theme::banner(24, Align::start));

    animate([&](int frame) {
        show.setVisible(frame > 1);
        gemx.setScale(overshoot(progress(frame, 1, 8)));
        gemx.setAlpha(1 - progress(frame, frames - 6, frames + 1));
        for (int number = 0; const auto& heart : shower.children()) {
            moveHeart(*heart, number++, frame);
        }
    });
    restOn(1);
    letPointerThrough();
}

void Hearts::celebrate(int getgems) {
    gemsx->setText("+" + std::to_string(getgems));
    playFrom(2);
}

}  // namespace marovelle
