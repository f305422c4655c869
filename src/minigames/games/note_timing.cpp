/*
 * Plays waves of five notes that cross the stave one at a time, and grades each by where it is
 * when the drum is struck. `tick` drives it all through `startgame`: `Run::running` sets up a
 * wave, `Wave::leadIn` counts down, `Wave::playing` slides the note that `onnote` names, and the
 * end of the fifth note goes back to `Run::running`. The drum button just raises `tapnote`, which
 * `slideNote` reads at the next tick and `endNote` clears.
 */
#include "minigames/games/note_timing.h"

#include "minigames/pace.h"
#include "widgets/button.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr int noteCount = 5;
constexpr int leadInTicks = 10;
// A note's first crossing starts here. After that `endNote` parks it at `laterStartX`, 75 units
// further back, which at the opening speed of 10 adds seven or eight ticks to its next approach.
constexpr double firstStartX = -25;
constexpr double laterStartX = -100;
constexpr double endOfStave = 625;

// With the spot's box even the innermost zone spans 50 units, more than the fastest note moves in a tick.
// The outermost begins where the note's drawing meets the spot's petals.
constexpr Size spotSize{30, 30};
// Innermost first, in the order of the rows that follow the miss in `grades`. Added to the spot's
// width of 30, the widths give spans of 50, 84 and 120 units.
constexpr std::array<Size, GradedNote::zoneCount> zones{{{20, 30}, {54, 30}, {90, 30}}};

// What one result shows, plays and pays. Zero points marks a miss: `endNote` derives the host's
// pained face from it too.
struct Grade {
    const char* label;
    Sfx sound;
    int points;
};

// By zone.
constexpr std::array<Grade, GradedNote::zoneCount + 1> grades{{{"miss", Sfx::misssfx, 0},
                                                               {"perfect", Sfx::giftbestsfx, 3},
                                                               {"great", Sfx::giftmidsfx, 2},
                                                               {"good", Sfx::giftgoodsfx, 1}}};

constexpr double lineY(int number) {
    return 72 + 68 * number;
}

// Gives back just the field with the number, the one part of the sign that `tick` rewrites.
TextField& addWaveSign(Clip& field) {
    constexpr Rect box{14, 56, 150, 34};
    field.add<Shape>("", theme::card(box, theme::cream, box.height / 2));
    field.add<Picture>("", "icon/music", Point{box.x + 22, box.centre().y}, 0.8);
    field.add<TextField>("", Rect{box.x + 40, box.y, 56, box.height}, theme::label(18, Align::start), "Wave");
    return field.add<TextField>("wavex", Rect{box.x + 96, box.y, 44, box.height}, theme::label(21), "1");
}

}  // namespace

NoteTiming::NoteTiming(Place place)
    : RunScreen(std::move(place), {Screen::minigame4, 5, 16, "minigame/scene/4"}),
      grellow_(field.add<Performer>("", Performer::Build{"timing", "frog", -98, "baton-arm", {30, -58}},
                                    Point{738, 308})),
      wavex(addWaveSign(field)),
      refreshx(field.add<Flourish>("refreshx", leadInTicks + 3)),
      hitspot("hitspot", noteCount,
              [this](std::string name, int number) -> Sprite& {
                  // The spot waits hidden at x 0 until `beginWave` gives it a place. Its box is
                  // centred on its own origin, so moving the spot moves the box with it.
                  auto& spot =
                      field.add<Sprite>(std::move(name), Point{0, lineY(number)}, Rect::around({}, spotSize));
                  spot.add<NumberedPicture>("", "minigame/timing/spot").stopAt(number);
                  spot.hide();
                  return spot;
              }),
      hitnote("hitnote", noteCount,
              [this](std::string name, int number) -> GradedNote& {
                  return field.add<GradedNote>(std::move(name), Point{firstStartX, lineY(number)},
                                               "minigame/timing/note/" + std::to_string(number), zones);
              }),
      perfect("perfect", noteCount, [this](std::string name, int) -> Verdict& {
          return field.add<Verdict>(std::move(name), Verdict::grades(), 1.15);
      }) {
    // The ripple follows the middle line, its x in proportion to `t`: 0 at the start and 625 when
    // `t` is 1.
    refreshx.animate([&ripple = refreshx.add<Picture>("", "minigame/timing/ripple")](double t) {
        ripple.moveTo(t * endOfStave, lineY(3));
    });
    addDrum();
}

void NoteTiming::addDrum() {
    const ButtonLook look{.colour = theme::mint, .click = Click::none, .radius = 28};
    auto& drum = field.add("tapbt").add<Button>("tapbt", Rect{650, 338, 186, 148}, look, [this] {
        // A tap during the lead-in is dropped here. Were it kept, it would strike the first note
        // of the wave on its first step.
        if (root.startgame == Wave::playing) {
            root.tapnote = Flag::on;
        }
    });
    drum.face().add<Picture>("", "minigame/timing/drum", Point{0, -1}, 0.88);
    drum.face().add<TextField>("", Rect::around({0, -28}, {100, 44}), theme::label(28), "Tap!");
}

void NoteTiming::setUp() {
    root.timer = 0;
    root.speed = 10;
    root.grellowwave = 1;
    root.onnote = 1;
    root.tapnote = Flag::off;
}

// The order matters: a state set by one block is acted on by the blocks below it in the same tick.
// So a new wave's first countdown step falls in the tick that begins it, and the first note moves
// in the tick that ends the lead-in. The wave number is written near the top, so a rise at the end
// of a wave shows one tick later.
void NoteTiming::tick() {
    grellow_.keepTime();
    paceNoteTiming(root);
    wavex.setText(root.grellowwave.text());
    if (running()) {
        beginWave();
    }
    if (root.startgame == Wave::leadIn && --root.timer < 1) {
        root.startgame = Wave::playing;
        root.timer = leadInTicks;
    }
    if (root.startgame == Wave::playing) {
        // A note that ends hands on to the next within the same tick.
        for (int number = 1; number <= noteCount; ++number) {
            if (root.onnote == number) {
                slideNote(number);
            }
        }
        // `onnote` is 6 once the fifth note has ended. The next tick then finds the run in
        // `Run::running` and begins another wave.
        if (root.onnote > noteCount) {
            ++root.grellowwave;
            root.tapnote = Flag::off;
            root.startgame = Run::running;
        }
    }
    if (outOfLives()) {
        gameOver();
    }
}

void NoteTiming::beginWave() {
    refreshx.playFrom(2);
    for (int number = 1; number <= noteCount; ++number) {
        // The spot's x is kept in `rndmax` and copied to the sprite. Its range lies well inside
        // the stave, so a note has room to approach the spot and to pass it before 625.
        root.rndmax[number] = root.random.between(130, 499);
        hitspot[number].setX(root.rndmax[number].number());
        hitspot[number].show();
    }
    root.onnote = 1;
    root.timer = leadInTicks;
    root.startgame = Wave::leadIn;
}

// Moves first and judges second, so a tap is graded at the note's new position. A tap ends the
// note wherever it is, even far from its spot, which is then a miss. Without a tap the note is
// missed once it is beyond 625.
void NoteTiming::slideNote(int number) {
    GradedNote& note = hitnote[number];
    note.setX(note.x() + root.speed.number());
    if (root.tapnote == Flag::on) {
        endNote(number, note.zoneTouching(hitspot[number].hitbox));
    } else if (note.x() > endOfStave) {
        endNote(number, GradedNote::noZone);
    }
}

void NoteTiming::endNote(int number, int zone) {
    const Grade& grade = grades[zone];
    // The verdict has to take the note's position before the note is sent back to its start below.
    perfect[number].moveTo(hitnote[number].position());
    perfect[number].playFrom(grade.label);
    hitnote[number].setX(laterStartX);
    hitspot[number].hide();
    playEffect(root, grade.sound, loud);
    grellow_.react(grade.points > 0);
    scoreOrLoseLife(grade.points);
    // Clearing the tap before `onnote` moves on keeps one tap from striking the next note too,
    // since `tick` may slide that one straight away.
    root.tapnote = Flag::off;
    ++root.onnote;
}

}  // namespace marovelle
