/*
 * Poses a gift box and its prize. `hold` fills in the item, the stars, the name and the sparkles;
 * `arrange` then works out the motion from the current frame alone, so jumping to the end gives
 * the same picture as playing there. The script on the burst frame runs `sound`.
 */
#include "prize/prize_card.h"

#include "stage/animation.h"
#include "widgets/sounds.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr int landedFrame = 9;
constexpr int burstFrame = 32;
constexpr int lastFrame = 49;
constexpr Point prizeCentre{0, -122};
constexpr Rect nameBox{-150, 36, 300, 32};

}  // namespace

PrizeCard::PrizeCard(Place place, Point position, double scale)
    : GameClip(std::move(place)),
      txtt(namex.add<TextField>("txtt", nameBox.moved(0, 2), theme::banner(22, Align::centre, theme::ink))),
      txt(namex.add<TextField>("txt", nameBox, theme::banner(22))) {
    moveTo(position);
    setScale(scale);
    letPointerThrough();
    setLength(lastFrame);
    label("end", lastFrame);
    restOn(lastFrame);
    script(burstFrame, [this] { sound(); });
    rays_.moveTo(prizeCentre);
    starx.moveTo(0, 18);
    whole_.hide();
}

void PrizeCard::hold(const Prize& prize, bool named) {
    prizex.stopAt(prize.item);
    for (Clip* byStars : {&gifttop, &giftbot, &starx}) {
        // `starx` keeps the star count as its frame, and `arrange` and `sound` read it back from
        // there.
        byStars->stopAt(prize.stars);
    }
    namex.setVisible(named);
    if (named) {
        txt.setText(root.giftname[prize.item].text());
        txtt.setText(txt.text());
    }
    // One star gives two sparkles, six give seventeen, and every third is a star. They are added
    // to those already there, so hold a card once.
    for (int i = 0; i < 3 * prize.stars - 1; ++i) {
        sparkles_.push_back(&whole_.add<Picture>("", i % 3 == 2 ? "icon/star" : "icon/sparkle"));
    }
    arrange();
}

void PrizeCard::arrange() {
    // Builds up from frame 11 and drops to 0 at the burst, so the box stands straight while the
    // lid flies off.
    const double rattle = frame() < burstFrame ? progress(frame(), landedFrame + 2, burstFrame) : 0;
    const double open = progress(frame(), burstFrame - 1, burstFrame + 8);
    const double settled = progress(frame(), burstFrame + 2, lastFrame - 4);
    const int stars = starx.frame();

    whole_.setVisible(frame() > 1);
    box_.setY(-260 * (1 - easeIn(progress(frame(), 1, landedFrame))));
    box_.setAlpha(progress(frame(), 1, 5));
    box_.setRotation(11 * rattle * wave(5 * rattle));

    gifttop.moveTo(70 * open, -150 * easeOut(open) - 7 * std::abs(rattle * wave(5 * rattle)));
    gifttop.setRotation(50 * open);
    gifttop.setAlpha(1 - easeIn(open));
    prizex.setVisible(open > 0);
    // Grows from side 40 at y -30, inside the box, to side 120 at `prizeCentre`.
    prizex.frameAt({0, -30 + (prizeCentre.y + 30) * overshoot(open)}, 40 + 80 * easeOut(open));

    rays_.setScale((0.62 + 0.08 * stars) * easeOut(open));
    rays_.setRotation(3.0 * frame());
    starx.setScale(overshoot(settled));
    namex.setAlpha(settled);

    // The sparkles fly out to a loose ring, each a golden angle on from the last.
    double turns = 0;
    for (Picture* sparkle : sparkles_) {
        turns += 0.382;
        const double reach = (76 + 9 * wave(2.7 * turns)) * easeOut(open);
        sparkle->moveTo(prizeCentre + Point{wave(turns), wave(turns + 0.25)} * reach);
        sparkle->setScale((0.5 + 0.15 * wave(1.9 * turns)) * open);
    }
}

// A single draw sounds at any star count; in a ten, just five and six stars do. Each burst of a
// ten still raises `sfxturn`, which `startvexlo` set to 1.
void PrizeCard::sound() {
    const bool single = root.vexlopick == DrawKind::single;
    if (const int stars = starx.frame(); single || stars >= 5) {
        playEffect(root, stars == 6 ? Sfx::star6sfx : stars == 5 ? Sfx::star5sfx : Sfx::starsfx);
    }
    if (!single) {
        root.sfxturn += 1;
    }
}

}  // namespace marovelle
