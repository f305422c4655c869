/*
 * Plays a rabbit's appearance as one timeline of 66 frames, cut into four labelled stretches that
 * follow the empty frame. The constructor names the stretches, tells each how to end and sets the
 * frames at which the face changes; popUp() picks the rabbit and starts the first. arrange() works
 * out position, size and visibility from the current frame alone, so a jump from one label to
 * another leaves nothing behind.
 */
#include "minigames/games/burrow.h"

#include "stage/animation.h"

namespace marovelle {
namespace {

struct Sequence {
    const char* label;
    int first;
    int last;

    bool holds(int frame) const { return frame >= first && frame <= last; }
};

constexpr int emptyFrame = 2;
constexpr Sequence popup{"popup", 3, 9};
constexpr Sequence late{"late", 10, 19};
constexpr Sequence caught{"catch", 20, 46};
constexpr Sequence miss{"miss", 47, 66};

// The frames on which the rabbit takes each of its expressions: its own, startled, smitten, winking.
constexpr std::array<std::pair<int, int>, 5> expressions{
    {{popup.first, 1}, {late.first, 1}, {caught.first, 2}, {26, 3}, {37, 4}}};

constexpr double upY = -6;
constexpr double downY = 124;
constexpr Rect aboveGround{-90, -240, 180, 254};

}  // namespace

// Its frame says which rabbit it is, and the frame of its child `bunny` which expression it wears.
class Burrow::Rabbit : public Clip {
public:
    explicit Rabbit(Place place) : Clip(std::move(place)) {
        // The expression is the child's own frame, so a change of it must renew the picture just
        // as a change of rabbit does. Rabbit 3 with expression 2 shows rabbit3/2.
        bunny.animate([this](int) { Rabbit::arrange(); });
    }

    Animation& bunny = add<Animation>("bunny", 4);

protected:
    void arrange() override {
        picture_.setArt(
            {"minigame/burrows/rabbit" + std::to_string(frame()) + "/" + std::to_string(bunny.frame())});
    }

private:
    Picture& picture_ = bunny.add<Picture>("", "");
};

Burrow::Burrow(Place place, Point mouth)
    : Clip(std::move(place)),
      window_(add("")),
      bunny(window_.add<Rabbit>("bunny")),
      hearts_(add<Sparks>("", "heart", 84)),
      dust_(add<Sparks>("", "puff", 48)),
      cross_(add<Picture>("", "minigame/cheer/cross", Point{0, -44}, 0.5)) {
    moveTo(mouth);
    add<Picture>("", "minigame/burrows/hole").setDepth(0);
    // The lip lies just in front of the window and the hole at the back, so the rabbit rises
    // between the two.
    add<Picture>("", "minigame/burrows/hole-lip").setDepth(window_.depth() + 1);
    window_.setMask(RoundRect{aboveGround});
    hearts_.setDepth(window_.depth());
    hearts_.setY(-66);
    dust_.setY(-12);

    setLength(miss.last);
    label(popup.label, popup.first);
    // The rabbit stays up on frame 9 until another label is played; the other three stretches run
    // back to the empty frame by themselves.
    restOn(popup.last);
    for (const Sequence& sequence : {late, caught, miss}) {
        label(sequence.label, sequence.first);
        script(sequence.last, [this] { stopAt(emptyFrame); });
    }
    for (const auto& [frame, expression] : expressions) {
        script(frame, [this, face = expression] { bunny.bunny.stopAt(face); });
    }
    stopAt(emptyFrame);
}

void Burrow::popUp(int rabbit) {
    playFrom(popup.label);
    bunny.stopAt(rabbit);
}

void Burrow::arrange() {
    const int now = frame();
    bunny.setVisible(now >= popup.first && now <= caught.last);
    // A catch leaves the rabbit faint and shrunk, so both are restored before each pose.
    bunny.setAlpha(1);
    bunny.setScale(1);
    if (popup.holds(now)) {
        bunny.setY(std::lerp(downY, upY, overshoot(progress(now, popup.first - 1, popup.last))));
    } else if (late.holds(now)) {
        bunny.setY(std::lerp(upY, downY, easeOut(progress(now, late.first - 1, late.last - 3))));
    } else if (caught.holds(now)) {
        // It hops clear at once and shrinks, so that nobody takes it for a rabbit still to be tapped.
        const double hop = easeOut(progress(now, caught.first - 1, caught.first + 8));
        // The hop raises it 46 by frame 28 and the last term a further 14 by frame 46, so it ends
        // at -66, at 0.7 of its size.
        bunny.setY(upY - 46 * hop - 14 * progress(now, caught.first, caught.last));
        bunny.setScale(1 - 0.3 * hop);
        bunny.setAlpha(1 - progress(now, caught.last - 7, caught.last));
    }
    hearts_.setVisible(caught.holds(now));
    hearts_.spread(progress(now, caught.first, caught.first + 16));
    dust_.setVisible(miss.holds(now));
    dust_.spread(progress(now, miss.first, miss.last - 4));
    cross_.setVisible(late.holds(now) || miss.holds(now));
}

}  // namespace marovelle
