/*
 * Keeps eighteen ducks falling round and round while the figure runs or dashes between them.
 * setOff() chooses between run and dash, tickDash() ends a dash when its time is up, and arrive()
 * may end it sooner. dropDuck() only marks a hit in minigethit; tickRecovery() then tells tick()
 * whether a life goes. tickDash() runs before the ducks move, so they are tested against the dash
 * as it stands in this tick.
 */
#include "minigames/games/duck_dodge.h"

#include <array>

#include "minigames/hurt.h"
#include "minigames/pace.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

// The first eight ducks always come back near the figure; the others come back anywhere.
constexpr int chasingDucks = 8;
constexpr int duckKinds = 4;

// None of the first to fall starts above the figure.
constexpr std::array firstColumns{130, 620, 290, 780, 425, 60,  540, 220, 690,
                                  360, 720, 200, 560, 90,  810, 330, 650, 470};

constexpr int runningStep = 15;
constexpr int dashingStep = 28;
constexpr int dashTicks = 12;
constexpr int doubleTapTicks = 6;
constexpr int quackCount = 5;
constexpr double quackVolume = 0.7;

// Both are a little inside their drawings, so that a graze is no hit.
constexpr Rect kittenBox{-19, -84, 38, 72};
constexpr Size duckSize{30, 30};

}  // namespace

DuckDodge::DuckDodge(Place place)
    : ChaseScreen(std::move(place), {Screen::minigame3, 3, 8, "minigame/scene/3"}, "dodger",
                  {"dodge", -66, {-16, -16}}, kittenBox),
      duckx("duckx", firstColumns.size(), [this](std::string name, int number) -> Tumbler& {
          const Point start{static_cast<double>(firstColumns[number - 1]), returnY};
          return field.add<Tumbler>(std::move(name), start, duckSize, "duckx", "minigame/dodge/duck",
                                    (number - 1) % duckKinds + 1);
      }) {}

void DuckDodge::setUp() {
    ChaseScreen::setUp();
    root.goducktimer.reset();
    root.goduck.fill(Flag::off);
    root.still = Legs::standing;
    root.speed = runningStep;
    root.dash = Dash::none;
    root.dashtimer = 1;
    root.dashquick = 0;
}

// The first tap starts a run and sets dashquick to 6. After five ticks a second tap still makes a
// dash; after six it is an ordinary run again. A tap in mid-dash with dashquick at 0 changes
// neither speed nor gait, and the figure dashes on to the new target.
void DuckDodge::setOff() {
    root.still = Legs::running;
    if (root.dashquick >= 1) {
        root.dash = Dash::underWay;
        root.dashtimer = dashTicks;
        root.v = dashingStep;
        body.playFrom("dash");
    } else if (root.dash == Dash::none) {
        ChaseScreen::setOff();
        root.dashquick = doubleTapTicks;
    }
}

void DuckDodge::arrive() {
    ChaseScreen::arrive();
    // Ending the dash here leaves the figure open to hits as soon as it stands, whatever is left
    // of dashtimer.
    root.dash = Dash::none;
    root.still = Legs::standing;
}

void DuckDodge::tick() {
    if (!running()) {
        return;
    }
    paceDuckDodge(root);
    tickDash();
    for (int number = 1; number <= duckx.size(); ++number) {
        // A timer of 2 goes to 1, 0 and -1, and releases its duck on the fourth tick. It is then
        // left at -1, so the duck stays in play.
        if (root.goducktimer[number] < 0) {
            root.goduck[number] = Flag::on;
        } else {
            --root.goducktimer[number];
        }
        if (root.goduck[number] == Flag::on) {
            dropDuck(number);
        }
    }
    body.showFace(tickFace(root));
    if (tickRecovery(root, figure)) {
        loseLife();
    }
    if (outOfLives()) {
        endChase(Face::plain);
    }
}

void DuckDodge::tickDash() {
    for (Field* countdown : {&root.dashtimer, &root.dashquick}) {
        if (*countdown >= 1) {
            --*countdown;
        }
    }
    if (root.dash == Dash::underWay && root.dashtimer < 1) {
        root.dash = Dash::none;
        root.v = root.speed;
        if (root.still == Legs::running) {
            startRunning();
        }
    }
}

void DuckDodge::dropDuck(int number) {
    Tumbler& duck = duckx[number];
    const bool chasing = number <= chasingDucks;
    // A duck that hits is not taken away: it falls on, and scores like the others once it is past
    // goneY.
    if (root.minigethit == Touch::ready && root.dash == Dash::none && duck.touches(figure)) {
        root.minigethit = Touch::touched;
        root.facetimer = painedTicks;
    }
    duck.spin(root.duckrotspeed.number() * (chasing ? 1 : -1));
    duck.moveBy(0, root.duckspeed.number());
    if (duck.y() <= goneY) {
        return;
    }
    // With the figure at 400, a chasing duck comes back between 200 and 599.
    duck.moveTo(chasing ? figure.x() + root.random.between(-200, 199) : root.random.between(-50, 849),
                returnY);
    score(1);
    if (!chasing) {
        root.playrndsfx = root.random.between(1, quackCount);
        playEffect(root, Sfx::quack1sfx + (root.playrndsfx.integer() - 1), quackVolume);
    }
}

}  // namespace marovelle
