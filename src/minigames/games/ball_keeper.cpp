/*
 * Bounces balls between a swimming keeper, two side walls and a roof, one tick at a time. For each
 * ball, tick() counts down its wait, then lets rebound() set new speeds and moveBall() apply them.
 * The state lies in root, in lists indexed by ball number from 1: balltimer and ballgo say whether
 * a ball waits or flies, ballxspeed and ballyspeed how it flies. A ball that sinks goes back to
 * waiting, and the cycle repeats until the lives run out.
 */
#include "minigames/games/ball_keeper.h"

#include <array>

#include "minigames/pace.h"
#include "stage/animation.h"
#include "stage/stage.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

// One column for each ball's first drop; the size of this array also sets how many balls there
// are. After sinking, a ball starts again from returnPoint instead.
constexpr std::array firstColumns{375.0, 475.0, 275.0, 575.0, 175.0, 675.0};
constexpr int ticksBetweenDrops = 20;
constexpr int ticksUntilReturn = 50;
constexpr Point returnPoint{425, 108};
constexpr double sunkY = 560;
constexpr double waterY = 480;

// A ball that rebounds is put at one of these, from where its next step is clear of what it touched.
constexpr double bounceY = 410;
constexpr double leftX = 55;
constexpr double rightX = 796;
constexpr double topY = 66;

constexpr Size ballSize{44, 44};
constexpr Rect turtleBox{-80, -48, 168, 56};
constexpr Rect leftWall{-70, -100, 100, 800};
constexpr Rect rightWall{820, -100, 100, 800};
constexpr Rect roof{-70, -100, 990, 100 + scoreBarHeight};

}  // namespace

BallKeeper::BallKeeper(Place place)
    : RunScreen(std::move(place), {Screen::minigame6, 10, 10, "minigame/scene/6"}),
      keeper(field.add<Runner>("keeper", Point{returnPoint.x, waterY}, turtleBox)),
      turtle_(keeper.add<Picture>("", "minigame/keeper/turtle")),
      sploosh(keeper.add<Burst>("sploosh", "star", 64)),
      ballx("ballx", firstColumns.size(),
            [this](std::string name, int number) -> Tumbler& {
                return field.add<Tumbler>(std::move(name), Point{firstColumns[number - 1], returnPoint.y},
                                          ballSize, "ballx", "minigame/keeper/ball", number);
            }),
      surf_(field.add<Picture>("", "minigame/keeper/surf")),
      splash_(field.add<Burst>("", "drop", 70)),
      hitleft(field.add<Zone>("hitleft", leftWall)),
      hitright(field.add<Zone>("hitright", rightWall)),
      hittop(field.add<Zone>("hittop", roof)) {
    sploosh.setY(turtleBox.y);
}

void BallKeeper::setUp() {
    for (int number = 1; number <= ballx.size(); ++number) {
        // Ball 1 starts with no wait, ball 2 with 20 ticks and ball 6 with 100, so they come down
        // one after another.
        root.balltimer[number] = ticksBetweenDrops * (number - 1);
    }
    root.ballgo.fill(Flag::off);
    root.basespeed = 4;
    root.keeperspeed = 25;
    keeper.setUp();
    addHoldArea("keepertouch", root.keepertouching);
}

void BallKeeper::tick() {
    paceBallKeeper(root);
    const double swell = wave(static_cast<double>(stage().ticks()) / 60);
    surf_.setX(24 * swell);
    turtle_.setY(2 * swell);
    if (!running()) {
        return;
    }
    if (root.keepertouching == Flag::on) {
        root.v = root.keeperspeed;
        keeper.headFor(stage().pointer().x);
    }
    for (int number = 1; number <= ballx.size(); ++number) {
        if (root.ballgo[number] == Flag::off) {
            waitToDrop(number);
        }
        // A separate test rather than an else, so that a ball released just above takes its first
        // step in the same tick.
        if (root.ballgo[number] == Flag::on) {
            rebound(number);
            moveBall(number);
        }
    }
    if (outOfLives()) {
        gameOver();
    }
}

// Read only when a ball is released or thrown back by the shell or the roof, so a change of pace
// alters the fall of a ball in flight at its next such contact.
int BallKeeper::fallSpeed() const {
    return root.speed.integer() + root.basespeed.integer();
}

void BallKeeper::waitToDrop(int number) {
    if (root.balltimer[number] > 0) {
        --root.balltimer[number];
        return;
    }
    root.ballxspeed[number] = 0;
    root.ballyspeed[number] = fallSpeed();
    root.ballgo[number] = Flag::on;
}

void BallKeeper::rebound(int number) {
    Tumbler& ball = ballx[number];
    if (ball.touches(keeper)) {
        sploosh.replay();
        ball.setY(bounceY);
        root.ballxspeed[number] = root.random.between(-15, 14);
        root.ballyspeed[number] = -fallSpeed();
        score(1);
        playCatchSound();
    }
    // Only the sideways speed turns round here. Putting the ball at clearX takes it off the wall,
    // or the next tick could find it still touching and turn it back.
    for (const auto& [wall, clearX] : {std::pair{&hitleft, leftX}, std::pair{&hitright, rightX}}) {
        if (ball.hitbox.overlaps(*wall)) {
            ball.setX(clearX);
            root.ballxspeed[number] = -root.ballxspeed[number].integer();
        }
    }
    if (ball.hitbox.overlaps(hittop)) {
        ball.setY(topY);
        root.ballyspeed[number] = fallSpeed();
    }
}

void BallKeeper::moveBall(int number) {
    Tumbler& ball = ballx[number];
    const double spin = 1.2 * root.speed.number() + root.basespeed.number();
    ball.spin(root.ballxspeed[number] >= 1 ? spin : -spin);
    ball.moveBy(root.ballxspeed[number].number(), root.ballyspeed[number].number());
    if (ball.y() > sunkY) {
        splash_.replayAt({ball.x(), waterY});
        playEffect(root, Sfx::misssfx, loud);
        loseLife();
        // The wait takes 50 ticks, and waitToDrop() releases the ball on the one after.
        root.balltimer[number] = ticksUntilReturn;
        root.ballgo[number] = Flag::off;
        ball.moveTo(returnPoint);
    }
}

}  // namespace marovelle
