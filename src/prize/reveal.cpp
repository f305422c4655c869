/*
 * Plays a reveal as three clips at once: the backdrop, the card or cards, and the prompts. `show`
 * stores the prizes and moves to a frame where `Show` is placed; `Show` builds itself from them,
 * and its `enter` starts the three together on frame 2. A skip moves each clip on to a frame of
 * its own, and the closing tap sends the `Reveal` back to `closedFrame`.
 */
#include "prize/reveal.h"

#include "prize/prize_card.h"
#include "stage/animation.h"
#include "widgets/dialog.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr int tenCardsLength = 68;

// Where a skip takes the button and the backdrop, and the frame from which the reveal can be closed.
struct Timing {
    int buttonSkip;
    int backdropSkip;
    int last;
};
constexpr Timing singleTiming{40, 40, 60};
constexpr Timing tenTiming{66, 70, 72};

// The whole stage as one button, with a word at its foot.
class Prompt : public TapArea {
public:
    Prompt(Place place, const std::string& words, const Action& act) : TapArea(std::move(place), stageRect) {
        add<TextField>("", Rect{640, 466, 196, 28}, theme::banner(16, Align::end), words);
        onPress(act);
    }
};

}  // namespace

// The order of the members matters, as they are initialised in it: `single_` and `timing_` choose
// what is built, `cards_` must exist before `addTenCards` fills it, and the prompts come last so
// that they lie on top.
class Reveal::Show : public Clip {
public:
    Show(Place place, const std::vector<Prize>* prizes)
        : Clip(std::move(place)),
          single_(prizes->size() == 1),
          timing_(single_ ? singleTiming : tenTiming),
          bgx(addBackdrop()),
          prizex(single_ ? addCard(prizes->front()) : addTenCards(*prizes)),
          btz(add("btz")) {
        btz.setLength(timing_.last);
        btz.restOn(timing_.last);
        // A single reveal offers the skip on frames 2 to 39 and the close on 60. The gap keeps a
        // quick second tap from closing what the first one skipped to.
        btz.place<Prompt>(2, timing_.buttonSkip - 1, "tapthis", "Tap to skip", [this] { skip(); });
        btz.place<Prompt>(timing_.last, timing_.last, "tapthisa", "Tap to close",
                          [this] { parent()->stopAt(closedFrame); });
    }

protected:
    void enter() override {
        for (Clip* clip : {&bgx, &prizex, &btz}) {
            clip->playFrom(2);
        }
    }

private:
    Clip& addBackdrop() {
        auto& backdrop = add<Animation>("bgx", timing_.last);
        backdrop.setHitBox(stageRect);
        auto& night = backdrop.add<Picture>("", "vexlo/night");
        night.setCrop(RoundRect{stageRect});
        backdrop.animate([&night](int frame) { night.setAlpha(progress(frame, 1, 6)); });
        backdrop.restOn(timing_.last);
        return backdrop;
    }

    Clip& addCard(const Prize& prize) {
        auto& card = add<PrizeCard>("prizex", Point{425, 340}, 1.6);
        card.hold(prize, true);
        return card;
    }

    Clip& addTenCards(const std::vector<Prize>& prizes) {
        Clip& ten = add("prizex");
        ten.setLength(tenCardsLength);
        ten.label("end", tenCardsLength - 1);
        ten.restOn(tenCardsLength);
        for (const Prize& prize : prizes) {
            const int number = static_cast<int>(cards_.size()) + 1;
            const Rect cell = Grid{{15, 6, 820, 446}, 5, 2, 0}.cell(number);
            auto& card = ten.add<PrizeCard>("gift" + std::to_string(number),
                                            Point{cell.centre().x, cell.bottom() - 36}, 0.86);
            card.hold(prize, false);
            // Card 1 starts on frame 2 and card 10 on frame 20. The last then has 47 frames to
            // play, which brings it to rest about frame 67, the label "end".
            ten.script(2 * number, [&card] { card.playFrom(2); });
            cards_.push_back(&card);
        }
        return ten;
    }

    void skip() {
        btz.playFrom(timing_.buttonSkip);
        bgx.playFrom(timing_.backdropSkip);
        // Frame 40 of a single card is past its burst. The ten jump past frame 20, so no start
        // script is still to come, and each card is then sent to its own end.
        prizex.playFrom(single_ ? timing_.buttonSkip : tenCardsLength - 1);
        for (Clip* card : cards_) {
            card->stopAt("end");
        }
    }

    bool single_;
    Timing timing_;
    std::vector<Clip*> cards_;  // of the ten
    Clip& bgx;
    Clip& prizex;
    Clip& btz;
};

Reveal::Reveal(Place where) : Clip(std::move(where)) {
    place<Show>(singleFrame, tenFrame, "", &prizes_);
}

void Reveal::show(std::span<const Prize> prizes) {
    // Closing first takes away a `Show` built from the former prizes. It spans both frames, so
    // moving straight from one to the other would leave the old one standing.
    stopAt(closedFrame);
    prizes_.assign(prizes.begin(), prizes.end());
    stopAt(prizes.size() == 1 ? singleFrame : tenFrame);
}

}  // namespace marovelle
