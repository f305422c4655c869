/*
 * Plays the eight minigames by reading the clips and the root's fields and answering with presses
 * and releases. playWell picks a player by game number, and the caller runs the tick after it, so
 * a move shows its effect at the next call. The players keep nothing between calls: each decides
 * anew from the stage as it stands.
 */
#include "minigames/players.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "replay/finder.h"
#include "replay/script.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

Clip& nth(Session& session, const std::string& family, int number) {
    return clipNamed(session, family + std::to_string(number));
}

Rect boxOf(const Clip& sprite) {
    return sprite.find("hitbox")->stageBounds();
}

void poke(Session& session, Point at) {
    session.press(at);
    session.release();
}

void poke(Session& session, const Clip& button) {
    poke(session, button.stageBounds().centre());
}

// The lowest of a family that is on its way down and not yet below `tooLow`.
template <class IsFalling>
const Clip* lowestFalling(Session& session, const std::string& family, int count, double tooLow,
                          IsFalling isFalling) {
    // Stage y grows downwards, so the lowest clip has the greatest y. The result stays null when
    // no clip qualifies, which catchFruit and keepBalls take as no move this tick.
    const Clip* lowest = nullptr;
    for (int number = 1; number <= count; ++number) {
        const Clip& each = nth(session, family, number);
        if (isFalling(number) && each.y() < tooLow && (lowest == nullptr || each.y() > lowest->y())) {
            lowest = &each;
        }
    }
    return lowest;
}

void answerSums(Session& session, GameRoot& root) {
    constexpr int thinkingTicks = 30;
    if (root.timer.integer() != root.maxtimer.integer() - thinkingTicks) {
        return;
    }
    const std::string question = textIn(clipNamed(session, "mathchat"))->text();
    const std::size_t sign = question.find_first_of("+-x");
    // stoi stops at the first character that is no digit, so "7x8" gives 7 here and 8 from behind
    // the sign, and the answer 56.
    const int a = std::stoi(question);
    const int b = std::stoi(question.substr(sign + 1));
    const int answer = question[sign] == '+' ? a + b : question[sign] == '-' ? a - b : a * b;
    for (int button = 1; button <= 4; ++button) {
        if (textIn(nth(session, "answer", button))->text() == std::to_string(answer)) {
            poke(session, nth(session, "answerbt", button));
        }
    }
}

void catchFruit(Session& session, GameRoot& root) {
    if (const Clip* fruit =
            lowestFalling(session, "nugget", 12, 440, [&](int n) { return root.goduck[n] == Flag::on; })) {
        poke(session, Point{fruit->x(), 300});
    }
}

// Never dashes: it runs to wherever it would stay unhit the longest.
void dodgeDucks(Session& session, GameRoot& root) {
    if (root.dashquick >= 1) {
        return;
    }
    const Clip& kitten = clipNamed(session, "dodger");
    std::vector<Rect> ducks;
    for (int number = 1; number <= 18; ++number) {
        ducks.push_back(boxOf(nth(session, "duckx", number)));
    }
    // Counts the ticks, up to 30, that the kitten stays unhit if it runs the given number of
    // 15-unit steps, one step a tick, and then stands. With steps -4 it is 30 to the left at tick
    // 2 and 60 from tick 4 on.
    const auto safeTicks = [&](int steps) {
        int tick = 0;
        for (; tick < 30; ++tick) {
            const Rect own = boxOf(kitten).moved(15 * std::clamp(steps, -tick, tick), 0).inset(-4);
            // Moving the kitten up by the ducks' fall gives the same overlaps as moving all 18
            // ducks down.
            const Rect asDucksSeeIt = own.moved(0, -root.duckspeed.number() * tick);
            if (std::ranges::any_of(ducks, [&](const Rect& duck) { return duck.overlaps(asDucksSeeIt); })) {
                break;
            }
        }
        return tick;
    };
    int best = 0;
    // Shorter runs come first and a later one must be strictly better, so ties go to standing
    // still and then to the shorter run. The landing place must lie between x 25 and 825.
    for (const int steps : {2, -2, 4, -4, 7, -7, 10, -10, 14, -14}) {
        if (std::abs(kitten.x() + 15 * steps - 425) < 400 && safeTicks(steps) > safeTicks(best)) {
            best = steps;
        }
    }
    if (best != 0) {
        poke(session, Point{kitten.x() + 15 * best + (best > 0 ? 5 : -5), 300});
    }
}

void drumNotes(Session& session, GameRoot& root) {
    const int number = std::min(root.onnote.integer(), 5);
    // Looks a tick and a half ahead: at speed 20 it taps once the note is less than 30 units short
    // of its rndmax.
    if (nth(session, "hitnote", number).x() + 1.5 * root.speed.number() > root.rndmax[number]) {
        poke(session, clipNamed(session, "tapbt"));
    }
}

// Tries every way of holding and letting go over the next second, four ticks at a time.
void fly(Session& session, GameRoot& root) {
    constexpr int ticksPerChoice = 4;
    constexpr int choices = 7;
    // Between choices the press stays as it was, which is what worth assumes when it holds each
    // choice for four ticks.
    if (session.stage().ticks() % ticksPerChoice != 0) {
        return;
    }
    std::vector<std::pair<Rect, int>> objects;
    for (int number = 1; number <= 25; ++number) {
        if (root.moongo[number] != 1) {
            objects.emplace_back(boxOf(nth(session, "moon", number)), root.moongo[number] == 2 ? 1 : -100);
        }
    }
    const Rect start = boxOf(clipNamed(session, "flyer"));
    const auto worth = [&](int plan) {
        Rect own = start;
        int speed = root.flyerspeed.integer();
        int total = 0;
        auto ahead = objects;
        for (int tick = 0; tick < choices * ticksPerChoice; ++tick) {
            // Bit tick / 4 of the plan says whether to hold: tick 9 reads bit 2. Holding takes 2
            // from the speed and letting go adds 2, within 16 either way.
            speed = std::clamp(speed + ((plan >> tick / ticksPerChoice & 1) != 0 ? -2 : 2), -16, 16);
            own = own.moved(root.speed.number(), speed);
            total -= own.y < 44 || own.bottom() > 500 ? 5 : 0;
            for (auto& [box, points] : ahead) {
                // exchange leaves 0 behind, so an object counts once however many ticks the
                // overlap lasts.
                total += own.overlaps(box) ? std::exchange(points, 0) : 0;
            }
        }
        // The factor lets points outweigh height; among equal totals the plan that ends nearest y
        // 260 wins.
        return total * 1000 - std::abs(own.centre().y - 260);
    };
    int best = 0;
    for (int plan = 1; plan < 1 << choices; ++plan) {
        best = worth(plan) > worth(best) ? plan : best;
    }
    // Of the best plan its first choice alone is carried out; four ticks later all 128 are weighed
    // again.
    best % 2 == 1 ? session.press({400, 300}) : session.release();
}

void keepBalls(Session& session, GameRoot& root) {
    if (const Clip* ball = lowestFalling(session, "ballx", 6, 490, [&](int n) {
            return root.ballgo[n] == Flag::on && root.ballyspeed[n] > 0;
        })) {
        session.press({ball->x(), 300});
    }
}

// With a finger of its own for each lane.
void playLanes(Session& session, GameRoot& root) {
    const double lineY = clipNamed(session, "hitter").stageBounds().centre().y;
    for (int lane = 1; lane <= 6; ++lane) {
        const std::string family = std::string("note") + static_cast<char>('a' + lane - 1);
        const Point pad = nth(session, "notebt", lane).stageBounds().centre();
        const Clip* note = lowestFalling(session, family, 5, 500, [](int) { return true; });
        session.stage().release(pad, lane);
        if (note->y() + 1.5 * root.speed.number() > lineY) {
            session.stage().press(pad, lane);
        }
    }
}

void boopRabbits(Session& session, GameRoot& root) {
    for (int hole = 1; hole <= 10; ++hole) {
        if (root.bunnygo[hole] == Flag::on && nth(session, "bunny", hole).frame() == 9) {
            return poke(session, nth(session, "bunnybt", hole));
        }
    }
}

}  // namespace

void enterGame(Session& session, int game) {
    play(session, "home \n tap gamesbt \n tap minigamebt" + std::to_string(game) + "\n tap startbt");
}

void playWell(Session& session, int game) {
    constexpr std::array players{answerSums, catchFruit, dodgeDucks, drumNotes,
                                 fly,        keepBalls,  playLanes,  boopRabbits};
    if (session.root().startgame != 1) {
        // The array's order is the game numbering, and at throws for a game outside 1 to 8.
        players.at(game - 1)(session, session.root());
    }
}

}  // namespace marovelle
