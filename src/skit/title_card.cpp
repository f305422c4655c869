/*
 * Works out each frame of the opening curtains from the frame number alone, apart from the title,
 * which a script reads afresh on frame 2.
 */
#include "skit/title_card.h"

#include "stage/animation.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr int lastFrame = 69;
constexpr int signDown = 14;
constexpr int curtainsPart = 52;
constexpr double signTravel = 420;

}  // namespace

TitleCard::TitleCard(Place place)
    : GameClip(std::move(place)),
      skittitle(sign_.add<Plate>("skittitle", "skittitle", Rect::around({}, {490, 150}),
                                 theme::shortened(theme::paragraph(54)))) {
    setLength(lastFrame);
    restOn(1);
    script(2, [this] { skittitle.showText(root.skittitlem.text()); });
    rightCurtain_.setScale(-1, 1);
    theatre_.hide();
}

void TitleCard::arrange() {
    theatre_.setVisible(frame() > 1);
    const double opened = easeInOut(progress(frame(), curtainsPart, lastFrame + 1));
    const double gap = opened * (stageRect.width / 2 + 10);
    leftCurtain_.setX(-gap);
    rightCurtain_.setX(stageRect.width + gap);
    valance_.setY(-80 * easeIn(opened));

    // On frame 1 this is 1, which puts the sign 420 units above the centre; on frame 14 it is 0,
    // after a small dip below. The sign leaves from frame 50, two before the curtains part, and is
    // 105 units up on frame 55.
    const double raised = 1 - overshoot(progress(frame(), 1, signDown)) +
                          easeIn(progress(frame(), curtainsPart - 2, curtainsPart + 8));
    sign_.moveTo(stageRect.centre() - Point{0, signTravel * raised});
}

}  // namespace marovelle
