/*
 * Drops twelve fruits in turn and scores those that meet the running figure. setUp() parks them
 * above the stage; tick() releases the next when its countdown ends, moves the falling ones, then
 * settles a catch or the end of the game. minigethit carries a catch from dropFruit() to
 * celebrateCatch() and holds off another until the flash is over.
 */
#include "minigames/games/catch_game.h"

#include "minigames/hurt.h"
#include "minigames/pace.h"
#include "widgets/layout.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr int fruitCount = 12;
constexpr int fruitKinds = 6;
constexpr double waitingY = -105;
constexpr int flashTicks = 5;
constexpr Colour flashColour = 0x66FF66;
constexpr Rect basketAndBody{-56, -142, 112, 104};

// Adds the sun and the land in front of the sky, and gives the part of the sun that turns.
Clip& addOrchard(Clip& field) {
    constexpr Point sun{620, 180};
    Clip& bgb = field.add("bgb");
    bgb.setDepth(1);
    auto& sunx = bgb.add<Picture>("sunx", "minigame/catch/sun-rays", sun);
    bgb.add<Picture>("", "minigame/catch/sun-face", sun);
    bgb.add<Picture>("", "minigame/catch/land").setCrop(RoundRect{stageRect});
    return sunx;
}

}  // namespace

CatchGame::CatchGame(Place place)
    : ChaseScreen(std::move(place), {Screen::minigame2, 5, 4, "minigame/catch/sky"}, "orrick",
                  {"catch", -78, {-16, -20}}, basketAndBody),
      sunx(addOrchard(field)),
      nugget("nugget", fruitCount,
             [this](std::string name, int number) -> Tumbler& {
                 return field.add<Tumbler>(std::move(name), Point{0, waitingY}, Size{44, 44}, "nugget",
                                           "minigame/catch/fruit", (number - 1) % fruitKinds + 1);
             }),
      sparkle_(field.add<Burst>("", "star", 56)) {}

void CatchGame::setUp() {
    ChaseScreen::setUp();
    for (int number = 1; number <= fruitCount; ++number) {
        putBack(number, waitingY);
    }
    root.speed = 20;
    root.nuggetdrop = 1;
    root.nuggetdroptimer = 1;
}

void CatchGame::tick() {
    sunx.setRotation(sunx.rotation() + 0.5);
    if (!running()) {
        return;
    }
    paceCatchGame(root);
    releaseFruit();
    for (int number = 1; number <= fruitCount; ++number) {
        if (root.goduck[number] == Flag::on) {
            dropFruit(number);
        }
    }
    // Comes after the fruits have moved, so that tickFace() sees the facetimer that a miss has
    // just set.
    body.showFace(tickFace(root));
    celebrateCatch();
    if (outOfLives()) {
        endChase(Face::moved);
    }
}

// Fruits go round in order, 12 being followed by 1. If the next in turn is still falling, its flag
// is merely set again and that turn adds no fruit.
void CatchGame::releaseFruit() {
    if (--root.nuggetdroptimer < 1) {
        root.goduck[root.nuggetdrop] = Flag::on;
        root.nuggetdrop = wrapped(root.nuggetdrop.integer() + 1, 1, fruitCount);
        root.nuggetdroptimer = root.nuggetdroptimercd;
    }
}

void CatchGame::dropFruit(int number) {
    Tumbler& fruit = nugget[number];
    // While the flash of the last catch lasts, a fruit passes through the basket uncaught.
    if (root.minigethit == Touch::ready && fruit.touches(figure)) {
        root.minigethit = Touch::touched;
        sparkle_.replayAt(fruit.position());
        // A caught fruit restarts at -140, a missed one at -105. The step below still moves the
        // caught one, but from there it is far above goneY and so does not count as missed too.
        putBack(number, returnY);
    }
    fruit.spin(root.duckrotspeed.number());
    fruit.moveBy(0, root.duckspeed.number());
    if (fruit.y() > goneY) {
        putBack(number, waitingY);
        playEffect(root, Sfx::misssfx);
        root.facetimer = painedTicks;
        loseLife();
    }
}

void CatchGame::putBack(int number, double y) {
    root.goduck[number] = Flag::off;
    nugget[number].moveTo(root.random.between(50, 799), y);
}

void CatchGame::celebrateCatch() {
    if (root.minigethit == Touch::touched) {
        root.minigethit = Touch::recovering;
        // The countdown begins on the next tick: a catch in tick 10 is reset in tick 15.
        root.minigethittimer = flashTicks;
        playCatchSound();
        score(1);
        figure.setTint({flashColour, 0.5});
    } else if (root.minigethit == Touch::recovering && --root.minigethittimer < 1) {
        resetRecovery(root, figure);
    }
}

}  // namespace marovelle
