/*
 * Brings the two figures into line with the root's skit fields whenever updatemakerchars is
 * called. The layout and poses last shown are kept in oldskitscene and oldpose, so that figures
 * are rebuilt or take a stance only on a change; faces and speech are set every time. The layout
 * comes first, then each side, and last the room for speech, which needs to know who is visible.
 */
#include "skit/cast.h"

#include "figure/dressing.h"
#include "skit/layouts.h"
#include "skit/part_list.h"
#include "skit/speech_room.h"
#include "stage/stage.h"
#include "widgets/bubble_colours.h"
#include "widgets/speech.h"

namespace marovelle {
namespace {

// Stands in oldpose for no stance taken, so that the next pose with another number counts as a
// change.
constexpr int unposed = 0;
constexpr int bubbleScalesReset = 6;

}  // namespace

Cast::Cast(Place place, BubbleRuler& ruler) : GameClip(std::move(place)), ruler_(ruler) {
    letPointerThrough();
    build(1);
    root.oldskitscene = 1;
    // Replaces the unposed that build has just left. A first part in pose 1 then leaves the
    // figures as they were made, while another pose is taken up.
    for (const int side : {leftSide, rightSide}) {
        root.oldpose[side] = 1;
    }
    for (int index = 1; index <= bubbleScalesReset; ++index) {
        root.chatscaleextra[index] = 1;
    }
}

void Cast::build(int layout) {
    // The old figures go with the children, so both pointers of each side must be set again below
    // before they are used.
    removeChildren();
    stopAt(shownLayout(layout));
    for (const int side : {leftSide, rightSide}) {
        at(side).container = &add("char" + std::to_string(side));
        at(side).figure = &at(side).container->add<Figure>("char");
    }
    stage().once<SkitLayouts>()[layout].place(*at(leftSide).container, *at(rightSide).container);
    for (const int side : {leftSide, rightSide}) {
        // Read after the layout has placed the containers, because stageSide later overwrites
        // their scale and needs the layout's own width to start from.
        root.skitscaler[side] = at(side).container->scaleX();
        root.oldpose[side] = unposed;
    }
}

void Cast::updatemakerchars() {
    if (root.oldskitscene != root.skitscene) {
        build(root.skitscene.integer());
        root.oldskitscene = root.skitscene;
    }
    // Set back before any bubble is drawn, so that no scale carries over from the part shown
    // before.
    root.chatscaler = 1;
    root.chatscalery = 1;
    stageSide(leftSide);
    stageSide(rightSide);

    std::vector<Figure*> present;
    for (const Side& side : sides_) {
        if (side.container->visible()) {
            present.push_back(side.figure);
        }
    }
    makeRoomForSpeech(present);
}

void Cast::stageSide(int side) {
    Clip& container = *at(side).container;
    Figure& figure = *at(side).figure;
    const int slot = root.skitchar[side].integer();
    container.setVisible(slot != nobody);
    if (slot == nobody) {
        figure.stopAt(1);
        // Forgetting the pose makes the next speaker on this side take a stance even if the pose
        // number is the same.
        root.oldpose[side] = unposed;
        return;
    }
    if (root.oldpose[side] != root.spose[side]) {
        figure.takeStance(root.spose[side].integer());
        root.oldpose[side] = root.spose[side];
    }
    // Any other value leaves the container as it is. The sign is put on the stored width, not on
    // the current one, so repeated updates don't flip it back: 0.8 gives -0.8 each time while the
    // flag is on.
    if (root.flip[side] == Flag::off || root.flip[side] == Flag::on) {
        const double width = root.skitscaler[side].numberOr(1);
        container.setScale(root.flip[side] == Flag::on ? -width : width, container.scaleY());
    }
    speak(side, root.character(slot));
    dressInSkit(figure, slot,
                {.eyes = root.seyes[side].integer(),
                 .eyebrows = root.seyebrows[side].integer(),
                 .mouth = root.smouth[side].integer(),
                 .blush = root.sblush[side].integer(),
                 .wink = root.swink[side].integer(),
                 .cam = root.scam[side].integer(),
                 .high = root.shigh[side].integer()});
}

void Cast::speak(int side, const Character& look) {
    Side& speaker = at(side);
    Speech& speech = Speech::of(*speaker.figure);
    if (const std::string line = root.skitchat[side].text(); line.empty()) {
        speech.chatx.hide();
    } else {
        // A number outside the table keeps the side's last good colour, which also outlives a
        // change of layout, as build replaces only the pointers.
        if (const int colour = root.stextcolor[side].integer(); Index(colour).within(bubbleColourCount)) {
            speaker.textColour = colour;
        }
        speech.chatx.drawbubble(
            {line, root.talk[side].integer(), root.sbubblecolor[side].integer(), speaker.textColour},
            ruler_.chattest[side]);
    }

    const bool nameless = root.skitnameshowm == Flag::on;
    if (nameless) {
        speech.namex.hide();
    } else {
        speech.namex.showName(look[Attribute::namex].text());
    }
    // The mirroring is read from the sign of the scale, so stageSide has to set the scale before
    // it calls speak.
    placeSpeech(*speaker.figure, {.index = side,
                                  .height = look[Attribute::heightx].integer(),
                                  .emote = root.semote[side].integer(),
                                  .mirrored = speaker.container->scaleX() < 0,
                                  .lowered = nameless});
}

}  // namespace marovelle
