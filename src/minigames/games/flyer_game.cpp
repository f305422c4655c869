/*
 * Scrolls two strips of scenery and a ring of 25 reusable objects past a dragon that moves only up
 * and down. Each running tick changes the dragon's speed, launches an object when the countdown
 * ends, moves those in flight, and last lets tickRecovery() tell whether a touched thundercloud
 * costs a life. moongo says for each slot what is in flight there, and moonturn which slot comes
 * next. drift() is called even when the game is not running, so the scenery and the wings keep
 * moving.
 */
#include "minigames/games/flyer_game.h"

#include "minigames/hurt.h"
#include "minigames/pace.h"
#include "stage/animation.h"
#include "widgets/layout.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr int objectCount = 25;
constexpr double parkedX = 940;
constexpr double goneX = -120;
constexpr int topSpeed = 16;
constexpr int pull = 2;

// At these heights the dragon's box is just clear of the floor and of the ceiling.
constexpr double floorSnapY = 506;
constexpr double ceilingSnapY = 105;
constexpr Rect dragonBox{-24, -58, 66, 46};
constexpr Rect floorBox = stageRect.moved(0, stageRect.height);
constexpr Rect ceilingBox = stageRect.moved(0, scoreBarHeight - stageRect.height);

// A moon on frame 1 and a thundercloud on frame 2.
class SkyObject : public Sprite {
public:
    explicit SkyObject(Place place) : Sprite(std::move(place), {parkedX, 0}, Rect::around({}, {42, 34})) {}

protected:
    void arrange() override { picture_.stopAt(frame()); }

private:
    NumberedPicture& picture_ = add<NumberedPicture>("", "minigame/flyer/object");
};

// Two copies side by side, so that it can slide left for ever.
Clip& addStrip(Clip& field, const std::string& picture) {
    Clip& strip = field.add("");
    strip.add<Picture>("", picture);
    strip.add<Picture>("", picture, Point{stageRect.width - 0.5, 0});
    return strip;
}

void slide(Clip& strip, double distance) {
    // fmod keeps the sign, so x runs from 0 down to just above minus the width. A step to one unit
    // past that gives -1, which looks the same because the two copies are alike.
    strip.setX(std::fmod(strip.x() - distance, stageRect.width));
}

}  // namespace

class FlyerGame::Dragon : public Sprite {
public:
    explicit Dragon(Place place) : Sprite(std::move(place), {170, 270}, dragonBox) {}

    void pose(bool climbing, double speed, bool hurt) {
        // The beat is added up rather than worked out from the time, so the wing does not jump
        // when climbing changes its rate.
        beats_ += climbing ? 1.0 / 5 : 1.0 / 14;
        wing_.setRotation(30 * wave(beats_) - 20);
        body_.setRotation(speed * 0.7);
        head_.showFace(hurt ? Face::hurt : Face::plain);
    }

private:
    Picture& body_ = add<Picture>("", "minigame/flyer/dragon");
    Head& head_ = body_.add<Head>("", "flyer");
    Picture& wing_ = body_.add<Picture>("", "minigame/flyer/wing", Point{-8, -34});
    double beats_ = 0;
};

FlyerGame::FlyerGame(Place place)
    : RunScreen(std::move(place), {Screen::minigame5, 3, 2, "minigame/flyer/sky"}),
      castles_(addStrip(field, "minigame/flyer/castles")),
      clouds_(addStrip(field, "minigame/flyer/cloudbank")),
      moon("moon", objectCount,
           [this](std::string name, int) -> Sprite& { return field.add<SkyObject>(std::move(name)); }),
      flyer(field.add<Dragon>("flyer")),
      sparkle_(field.add<Burst>("", "star", 48)),
      floorx(field.add<Zone>("floorx", floorBox)),
      ceiling(field.add<Zone>("ceiling", ceilingBox)) {}

void FlyerGame::setUp() {
    root.timer = 0;
    root.maxtimer = 13;
    root.speed = 10;
    root.moongo.fill(Slot::parked);
    root.moonturn = 1;
    root.flyerspeed = 0;
    resetRecovery(root, flyer);
    addHoldArea("flyertouch", root.flyertouching);
}

void FlyerGame::tick() {
    paceFlyerGame(root);
    drift();
    if (!running()) {
        return;
    }
    fly();
    if (--root.timer < 1) {
        launch();
    }
    for (int number = 1; number <= objectCount; ++number) {
        if (root.moongo[number] != Slot::parked) {
            moveObject(number);
        }
    }
    if (tickRecovery(root, flyer)) {
        playEffect(root, Sfx::misssfx, loud);
        loseLife();
    }
    if (outOfLives()) {
        gameOver();
    }
}

void FlyerGame::drift() {
    slide(castles_, 1);
    slide(clouds_, root.speed.integer() / 3.0);
    flyer.pose(root.flyertouching == Flag::on, root.flyerspeed.number(), root.minigethit != Touch::ready);
}

void FlyerGame::fly() {
    const int change = root.flyertouching == Flag::on ? -pull : pull;
    // Clamped before the limits are looked at, and a rebound only changes the sign, so flyerspeed
    // stays within 16 either way. Sinking at 14 with no finger held gives 16, which the floor
    // turns to -16, and the dragon goes from 506 to 490.
    int speed = std::clamp(root.flyerspeed.integer() + change, -topSpeed, topSpeed);
    for (const auto& [limit, snapY] : {std::pair{&floorx, floorSnapY}, std::pair{&ceiling, ceilingSnapY}}) {
        if (flyer.hitbox.overlaps(*limit)) {
            speed = -speed;
            // Without this the box could still overlap on the next tick, and the speed would turn
            // round again.
            flyer.setY(snapY);
        }
    }
    root.flyerspeed = speed;
    flyer.moveBy(0, speed);
}

void FlyerGame::launch() {
    const int number = root.moonturn.integer();
    root.moonrandom = root.random.between(1, 10);
    const bool good = root.moonrandom >= 5;
    root.moongo[number] = good ? Slot::moon : Slot::thundercloud;
    moon[number].stopAt(good ? 1 : 2);
    moon[number].moveTo(parkedX, root.random.between(75, 444));
    // Slots are reused in order without a look at whether the next one is parked. At speed 10 a
    // flight from 940 to below -120 takes 107 ticks, while 25 launches 13 ticks apart take 325, so
    // the slot is long free by then. Faster launches or slower flight narrow that margin.
    root.moonturn = wrapped(number + 1, 1, objectCount);
    root.timer = root.maxtimer.integer() - root.difficulty.integer();
}

void FlyerGame::moveObject(int number) {
    Sprite& object = moon[number];
    object.moveBy(-root.speed.number(), 0);
    const bool touching = object.touches(flyer);
    // Gathering does not depend on minigethit, so moons still count while the dragon is hurt.
    const bool gathered = touching && root.moongo[number] == Slot::moon;
    if (gathered) {
        sparkle_.replayAt(object.position());
        score(1);
        playCatchSound();
    } else if (touching && root.minigethit == Touch::ready) {
        // The cloud is only noted here and flies on; it cannot hit again while minigethit is not
        // ready.
        root.minigethit = Touch::touched;
    }
    if (gathered || object.x() < goneX) {
        object.setX(parkedX);
        root.moongo[number] = Slot::parked;
    }
}

}  // namespace marovelle
