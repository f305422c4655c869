/*
 * Places a character's name tag, chat bubble and emote about its head. `placeSpeech` derives scale
 * and lift from the root's chat settings and anchors everything to the figure, and `keepWithin`
 * moves a speech so that its visible parts fit a given room. The tag writes its name twice, white
 * over ink, on a pill that follows the width of the text.
 */
#include "widgets/speech.h"

#include <array>

#include "widgets/layout.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr Rect nameBox{-100, -27, 200, 24};
constexpr double nameTagRoom = 30;
constexpr std::array liftByHeight{150, 153, 156, 158, 161, 164, 167, 170, 173, 175};
constexpr int cheekEmote = 11;

constexpr TextStyle nameStyle(Colour colour) {
    TextStyle style = theme::label(17, Align::centre, colour);
    style.smallestSize = 8;
    return style;
}

}  // namespace

NameTag::NameTag(Place place)
    : Plate(std::move(place), "namex", nameBox, nameStyle(theme::white)),
      namex2(add<TextField>("namex2", nameBox.moved(0, 1.5), nameStyle(theme::ink))),
      pill_(add<Shape>("", ShapeLook{})) {
    // The order counts: the pill goes to the bottom last and so ends beneath the ink copy, which
    // itself lies beneath the white name.
    namex2.setDepth(0);
    pill_.setDepth(0);
}

void NameTag::showName(const std::string& name) {
    show();
    // This comes first because it sets the font of `field`, which `writeName` then copies to
    // `namex2`.
    showText(name);
    writeName(name);
}

void NameTag::writeName(const std::string& name) {
    field.setText(name);
    namex2.setFont(field.style().font);
    namex2.setText(name);
    // A name 80 wide gets a pill of 102; the cap stops the pill at 222.
    const Size size{std::min(field.textSize().width, nameBox.width) + 22, nameBox.height};
    pill_.setLook({.box = Rect::around(nameBox.centre(), size),
                   .radius = size.height / 2,
                   .fill = theme::plum.faded(0.88),
                   .outline = theme::white.faded(0.85),
                   .outlineWidth = 1.5});
    pill_.setVisible(!name.empty());
}

Speech::Speech(Place place) : Clip(std::move(place)) {
    letPointerThrough();
    chatx.setY(-nameTagRoom);
}

Speech& Speech::of(const Figure& figure) {
    // A figure gets one speech, made at the first call and found again by later ones.
    auto* speech = figure.chatx().find<Speech>("");
    return speech != nullptr ? *speech : figure.chatx().add<Speech>("");
}

void placeSpeech(Figure& figure, const SpeechPlacing& placing) {
    GameRoot& root = GameRoot::of(figure);
    Value& extra = root.chatscaleextra[placing.index];
    // Height 4 gives a lift of 158 and an extra scale of 1.09. A height outside the table leaves
    // the stored lift and scale as they were.
    if (const Index row = placing.height; row.within(liftByHeight.size())) {
        root.chatheight = liftByHeight.at(row.offset());
        extra = (100 + 3 * (placing.height - 1)) / 100.0;
    }
    const double facing = placing.mirrored ? -1 : 1;
    figure.chatx().setScale(facing * root.chatscaler.numberOr(1) * extra.numberOr(1),
                            root.chatscalery.numberOr(1) * extra.numberOr(1));

    const bool byCheek = placing.emote == cheekEmote;
    Emote& emote = figure.emote();
    emote.setVisible(placing.emote > noEmote);
    if (emote.visible()) {
        emote.stopAt(placing.emote);
        // The cheek emote keeps one direction and one offset, whichever way the figure faces.
        emote.setScale(byCheek ? -1 : facing, 1);
        emote.standOff(byCheek ? Point{0, -24} : Point{-20 * facing, -42});
    }
    const double lift = root.chatheight.numberOr(liftByHeight.front());
    // `lowered` gives back the 30 by which `Speech` raises the bubble to make room for the name:
    // with a lift of 150 the anchor lies at -120 instead of -150.
    figure.anchorToHead({0, (placing.lowered ? nameTagRoom : 0) - lift},
                        byCheek ? Point{72, 90 - lift} : Point{-50, 70 - lift});
}

Rect shownBox(const Speech& speech) {
    Rect shown;
    for (const Clip* part : std::initializer_list<const Clip*>{&speech.namex, &speech.chatx}) {
        if (part->visible()) {
            shown = shown.united(part->stageBounds());
        }
    }
    return shown;
}

void keepWithin(Speech& speech, const Rect& room) {
    // An earlier shift must be undone before measuring, or the new one would be worked out from a
    // place already moved.
    speech.moveTo(0, 0);
    const Rect shown = shownBox(speech);
    if (shown.empty()) {
        return;
    }
    const Point shift = shiftInto(shown, room);
    const Matrix fromStage = speech.parent()->stageMatrix().inverted();
    // The shift is in stage units, but the speech moves in its parent's. Mapping two points and
    // subtracting drops the parent's position and keeps its scale and mirroring: under a parent at
    // half size, 10 on the stage becomes 20.
    speech.moveTo(fromStage.map(shown.centre() + shift) - fromStage.map(shown.centre()));
}

}  // namespace marovelle
