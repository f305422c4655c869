/*
 * Plays short effects that are worked out from the current frame. `arrange` turns the frame into a
 * share from 0 to 1 and sets positions, scales and fades from it. A `Flourish` holds one effect,
 * while a `Verdict` keeps several looks one after another on a single timeline and is played from
 * a look's label.
 */
#include "minigames/feedback.h"

#include "stage/animation.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr int sparkCount = 7;
constexpr int verdictFrames = 16;
constexpr int firstVerdictFrame = 2;
constexpr Rect wordBox = Rect::around({}, {98, 32});

}  // namespace

Sparks::Sparks(Place place, const std::string& piece, double reach) : Clip(std::move(place)), reach_(reach) {
    for (int spark = 0; spark < sparkCount; ++spark) {
        add<Picture>("", "minigame/cheer/" + piece, Point{}, spark % 2 == 0 ? 0.9 : 0.65);
    }
}

// The sparks stand a seventh of a turn apart on one ellipse, 0.8 as high as it is wide, which
// grows from half the reach to all of it and fades in the second half.
void Sparks::spread(double t) {
    double turns = 0.04;
    for (const auto& spark : children()) {
        spark->moveTo(Point{wave(turns), -0.8 * wave(turns + 0.25)} * (reach_ * (0.5 + 0.5 * easeOut(t))));
        turns += 1.0 / sparkCount;
    }
    setAlpha(1 - progress(t, 0.5, 1));
}

// Starts on the last frame, where `arrange` hides it, so nothing shows until a replay.
Flourish::Flourish(Place place, int frames) : Clip(std::move(place)), frames_(frames) {
    letPointerThrough();
    setLength(frames);
    restOn(frames);
    stopAt(frames);
}

void Flourish::replay() {
    playFrom(1);
}

void Flourish::replayAt(Point where) {
    moveTo(where);
    replay();
}

void Flourish::arrange() {
    setVisible(frame() < frames_);
    if (pose_) {
        pose_(progress(frame(), 1, frames_));
    }
}

Burst::Burst(Place place, const std::string& piece, double reach) : Flourish(std::move(place), 11) {
    animate([&sparks = add<Sparks>("", piece, reach)](double t) { sparks.spread(t); });
}

TapMarker::TapMarker(Place place, double groundY) : Flourish(std::move(place), 14) {
    setY(groundY);
    animate([&arrow = add<Picture>("", "minigame/marker")](double t) {
        arrow.setY(-10 * (1 - easeOut(progress(t, 0, 0.3))));
        arrow.setAlpha(1 - progress(t, 0.6, 1));
    });
}

std::vector<Verdict::Look> Verdict::grades() {
    return {{"perfect", "Perfect!", theme::sun},
            {"great", "Great!", theme::mint},
            {.label = "good", .word = "Good", .colour = theme::white, .cheers = false},
            {.label = "miss", .word = "Miss", .colour = theme::pink, .cheers = false}};
}

// Members are built in the order the class declares them, so `card_` exists before the plate and
// the word are added to it.
Verdict::Verdict(Place place, std::vector<Look> looks, double size)
    : Clip(std::move(place)),
      looks_(std::move(looks)),
      sparks_(add<Sparks>("", "star", 76)),
      plate_(card_.add<Shape>("", theme::card(wordBox, theme::white, wordBox.height / 2))),
      word_(card_.add<TextField>("", wordBox, theme::label(20))) {
    letPointerThrough();
    setScale(size);
    hide();
    int first = firstVerdictFrame;
    for (const Look& look : looks_) {
        label(look.label, first);
        first += verdictFrames;
        // Look i, counted from 0, fills frames 2 + 16i to 17 + 16i, and the script on the last of
        // them returns to rest before the next look begins.
        script(first - 1, [this] { stopAt(1); });
    }
    setLength(first);
}

void Verdict::arrange() {
    const int played = frame() - firstVerdictFrame;
    setVisible(played >= 0);
    if (played < 0) {
        return;
    }
    // At frame 20, `played` is 18, which is look 1 at step 2 of 15.
    const Look& look = looks_.at(played / verdictFrames);
    const double t = progress(played % verdictFrames, 0, verdictFrames - 1);
    picture_.setArt({look.picture});
    word_.setText(look.word);
    plate_.setFill(look.colour);
    plate_.setVisible(!look.word.empty());
    card_.setScale(0.6 + 0.4 * overshoot(progress(t, 0, 0.25)));
    card_.setY(-16 * easeOut(t));
    card_.setAlpha(1 - progress(t, 0.7, 1));
    sparks_.setVisible(look.cheers);
    sparks_.spread(t);
}

}  // namespace marovelle
