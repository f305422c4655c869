/*
 * Runs ten holes side by side, each with its own timer and flags in `root`, indexed from 1. A
 * press just sets `bunnytap`; `tick` then takes each hole through `playHole`, which pops a rabbit
 * when the wait is over and settles a tap or a late rabbit. Both `catchRabbit` and `fail` finish
 * in `empty`, which starts the next wait and clears the flags.
 */
#include "minigames/games/popup_whack.h"

#include <array>

#include "minigames/pace.h"
#include "widgets/button.h"
#include "widgets/layout.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

// The wait applies to the first rabbit of a run alone; `setUp` adds a random part of 0 to 99 ticks
// to it. Later waits come from `empty`.
struct Hole {
    Point mouth;
    int shortestFirstWait;
};

constexpr std::array<Hole, 10> holes{{{{235, 196}, 1},
                                      {{425, 196}, 10},
                                      {{615, 196}, 10},
                                      {{140, 320}, 1},
                                      {{330, 320}, 20},
                                      {{520, 320}, 1},
                                      {{710, 320}, 20},
                                      {{235, 448}, 10},
                                      {{425, 448}, 20},
                                      {{615, 448}, 10}}};

// Round a hole's mouth: the hole and its rabbit, short of the areas in the rows above and below.
constexpr Rect tapBox{-68, -98, 136, 124};

// In ticks; `difficulty` is taken off each.
constexpr int timeUp = 50;
constexpr int waitSpread = 99;
constexpr int waitAfterCatch = 46;
constexpr int waitAfterMiss = 30;
constexpr int waitAfterLate = 24;

// `catchRabbit` counts on the sounds from `popupvoice1x1` on standing in this grouping, rabbit by
// rabbit.
constexpr int voicesPerRabbit = 2;

}  // namespace

PopupWhack::PopupWhack(Place place)
    : RunScreen(std::move(place), {Screen::minigame8, 3, 3, "minigame/scene/8"}),
      bunny("bunny", holes.size(), [this](std::string name, int hole) -> Burrow& {
          return field.add<Burrow>(std::move(name), holes[hole - 1].mouth);
      }) {
    for (int hole = 1; hole <= bunny.size(); ++hole) {
        // `holes` counts from 0 and the clips from 1. The box is moved to the hole's mouth: for
        // hole 1 it runs from y 98 to 222, just where the areas of the second row begin.
        field.add<TapArea>("bunnybt" + std::to_string(hole), tapBox.moved(bunny[hole].x(), bunny[hole].y()))
            .onPress([this, hole] {
                if (running()) {
                    root.bunnytap[hole] = Flag::on;
                }
            });
    }
}

void PopupWhack::setUp() {
    root.bunnypopup = 1;
    root.bunnyshow.fill(1);
    root.bunnytap.fill(Flag::off);
    root.bunnygo.fill(Flag::off);
    for (int hole = 1; hole <= bunny.size(); ++hole) {
        root.bunnytimer[hole] = holes[hole - 1].shortestFirstWait + root.random.between(0, waitSpread);
    }
}

// Outside a run the timers stand still. Lives are checked after all ten holes have been played, so
// several holes can cost a life in one tick.
void PopupWhack::tick() {
    if (!running()) {
        return;
    }
    pacePopupWhack(root);
    for (int hole = 1; hole <= bunny.size(); ++hole) {
        playHole(hole);
    }
    if (outOfLives()) {
        gameOver();
    }
}

void PopupWhack::playHole(int hole) {
    Value& timer = root.bunnytimer[hole];
    // The count stops at -1. A wait that `empty` sets below zero is left as it is, and the rabbit
    // pops at the hole's next turn.
    if (timer >= 0) {
        --timer;
    }
    if (root.bunnygo[hole] == Flag::off && timer < 1) {
        pop(hole);
    }
    // Read after `pop`, so a tap waiting in the tick in which the rabbit appears is a catch, not a
    // miss. The tap is also tested before the timer, so one in the rabbit's last tick still
    // catches it.
    const bool up = root.bunnygo[hole] == Flag::on;
    const bool tapped = root.bunnytap[hole] == Flag::on;
    if (up && tapped) {
        catchRabbit(hole);
    } else if (tapped) {
        fail(hole, "miss", waitAfterMiss);
    } else if (up && timer < 1) {
        fail(hole, "late", waitAfterLate);
    }
}

// `bunnypopup` is shared by all the holes, so the rabbits come in a fixed rotation whichever hole
// opens, and the last is followed by 1. `bunnyshow` keeps which one this hole got, for its voice.
// At difficulty 10 the rabbit stays up for 40 ticks.
void PopupWhack::pop(int hole) {
    const int rabbit = root.bunnypopup.integer();
    root.bunnygo[hole] = Flag::on;
    root.bunnyshow[hole] = rabbit;
    root.bunnytimer[hole] = timeUp - root.difficulty.integer();
    bunny[hole].popUp(rabbit);
    root.bunnypopup = wrapped(rabbit + 1, 1, Burrow::rabbitCount);
}

void PopupWhack::catchRabbit(int hole) {
    bunny[hole].playFrom("catch");
    // The clamp keeps the sound's index in range. Rabbit 3 with voice 1 gives (3 - 1) * 2 + 1,
    // five places after the first voice.
    const int rabbit = std::clamp(root.bunnyshow[hole].integer(), 1, Burrow::rabbitCount);
    const int voice = root.random.between(0, voicesPerRabbit - 1);
    playEffect(root, Sfx::popupvoice1x1 + ((rabbit - 1) * voicesPerRabbit + voice));
    score(1);
    empty(hole, waitAfterCatch);
}

void PopupWhack::fail(int hole, const char* label, int shortestWait) {
    bunny[hole].playFrom(label);
    playEffect(root, Sfx::misssfx, loud);
    loseLife();
    empty(hole, shortestWait);
}

// Difficulty shortens both the least wait and the random spread. After a catch at difficulty 10
// the wait is 46 - 10 = 36 ticks plus 0 to 89. A tap on an empty hole comes here too, so it starts
// that hole's wait afresh.
void PopupWhack::empty(int hole, int shortestWait) {
    const int haste = root.difficulty.integer();
    root.bunnytimer[hole] = shortestWait - haste + root.random.between(0, waitSpread - haste);
    root.bunnygo[hole] = Flag::off;
    root.bunnytap[hole] = Flag::off;
}

}  // namespace marovelle
