/*
 * Draws one part of the skit as a row of buttons with small previews, and reports presses to a
 * listener. The constructor builds the clips once from the column boxes; showPart then refills the
 * same previews from root, so a row can be given another part. Both sides come from one
 * description, with the right one shifted by onSide. Rows have to be shown in the order of their
 * parts, because showSide hands the text colour on from one row to the next through lineColours.
 */
#include "skit/skit_row.h"

#include "skit/face.h"
#include "widgets/layout.h"
#include "widgets/plate.h"

namespace marovelle {
namespace {

constexpr Rect column(double x, double width) {
    return {x, 5, width, SkitRow::height - 12};
}

constexpr Rect cardBox{4, 0, 842, SkitRow::height};
constexpr Grid numberColumn{column(9, 38), 1, 2, 3};
constexpr Rect layoutBox = column(52, 74);
constexpr Rect backgroundBox = column(130, 58);
constexpr Grid nextColumn{column(801, 40), 1, 2, 4};

// The left speaker's; the right one's are the same further along.
constexpr Rect sideBox{192, 2, 301, SkitRow::height - 4};
constexpr Rect speakerBox = column(196, 50);
constexpr Rect poseBox = column(249, 42);
constexpr Rect faceBox = column(294, 46);
constexpr Rect lineBox = column(343, 146);

// Side 1 stays where it is and side 2 moves by 304: the right side's ground runs from 496 to 797,
// just short of the next column at 801.
constexpr Rect onSide(const Rect& box, int side) {
    return box.moved((side - 1) * (sideBox.width + 3), 0);
}

constexpr int threeLineBubble = 6;

}  // namespace

SkitRow::SkitRow(Place place, double top, Listener pressed)
    : GameClip(std::move(place)), pressed_(std::move(pressed)) {
    setY(top);
    add<Shape>("", theme::well(cardBox, theme::cream));
    skitnum = &add<TextField>("skitnum", numberColumn.cell(1).inset(-2, 0), theme::label(18));
    add<Button>("upbt", numberColumn.cell(2),
                ButtonLook{.icon = "trash", .colour = theme::mist, .radius = Tile::radius},
                telling(RowButton::remove));

    scenepick = &add<Tile>("", "scenebt", layoutBox, telling(RowButton::layout))
                     .content.add<LayoutThumbnail>("scenepick", layoutBox.inset(1), Tile::radius - 1);
    bgx = &add<Tile>("", "bgbt", backgroundBox, telling(RowButton::background)).content.add<Backdrop>("bgx");
    // The order matters: showPart takes the first for the left side and the second for the right.
    sides_ = {addSide(leftSide), addSide(rightSide)};

    add<Button>("copybt", nextColumn.cell(1), ButtonLook{.icon = "copy-down", .radius = Tile::radius},
                telling(RowButton::copy));
    add<Button>("downbt", nextColumn.cell(2),
                ButtonLook{.icon = "plus", .colour = theme::mint, .radius = Tile::radius},
                telling(RowButton::insert));
}

// Uses the same boxes as the tiles, so a column that is moved takes its caption with it.
void SkitRow::addHeadings(Clip& editor, double top) {
    const auto heading = [&](const Rect& over, const std::string& caption) {
        editor.add<TextField>("", Rect{over.x - 4, top, over.width + 8, headingHeight}, theme::label(13),
                              caption);
    };
    heading(numberColumn.area, "Part");
    heading(layoutBox, "Shot");
    heading(backgroundBox, "Place");
    for (const int side : {leftSide, rightSide}) {
        const Rect box = onSide(sideBox, side);
        editor.add<Shape>("", theme::well({box.x, top + 1, box.width, headingHeight - 2},
                                          colourOfSide(side).mixed(theme::white, 0.35), 8));
        heading(onSide(speakerBox, side), "Who");
        heading(onSide(poseBox, side), "Pose");
        heading(onSide(faceBox, side), "Face");
        heading(onSide(lineBox, side), "Says");
    }
    heading(nextColumn.area, "Next");
}

// The part is read at the moment of the press, not when the handler is made, so the buttons stay
// right after showPart gives the row another part. Buttons that belong to no side report the left
// one, by default.
Handler SkitRow::telling(RowButton button, int side) {
    return [this, button, side] { pressed_(button, {side, part_}); };
}

SkitRow::Side SkitRow::addSide(int side) {
    const std::string number = std::to_string(side);
    add<Shape>("", theme::well(onSide(sideBox, side), colourOfSide(side).faded(0.28), 11));

    Side view;
    const auto addTile = [&](std::string name, const Rect& box, RowButton button,
                             const std::string& hint) -> Clip& {
        // The hint and the preview share this content, and showSide shows one or the other.
        Clip& content = add<Tile>("", std::move(name), box, telling(button, side)).content;
        view.hints.push_back(&content.add<Picture>("", "icon/" + hint, box.centre()));
        view.hints.back()->setAlpha(button == RowButton::speaker ? 1 : 0.25);
        return content;
    };
    const Rect who = onSide(speakerBox, side);
    view.avatar = &addTile(side == leftSide ? "leftbt" : "rightbt", who, RowButton::speaker, "add-person")
                       .add<Avatar>("char" + number, who.centre(), 0.88);
    const Rect pose = onSide(poseBox, side);
    view.pose = &addTile("posebt" + number, pose, RowButton::pose, "pose")
                     .add<PoseThumbnail>("posex" + number, pose.inset(1));
    const Rect face = onSide(faceBox, side);
    view.face = &addTile("facebt" + number, face, RowButton::face, "face")
                     .add<FacePreview>("facex" + number, face.inset(2));

    const Rect line = onSide(lineBox, side);
    Clip& says = addTile("chatbt" + number, line, RowButton::line, "chat");
    // The bubble's box is larger than its tile, 166 by 86 against 146 by 60, so the mask cuts off
    // what would spill over the neighbours.
    says.setMask(RoundRect{line.inset(1), Tile::radius - 1});
    view.bubble =
        &says.add<BubblePreview>("bubble" + number, line.inset(-10, -13).moved(0, 3), threeLineBubble);
    // Centred on the bubble's text box, so the bubble has to be made first.
    view.line =
        &says.add<TextField>("chat" + number, Rect::around(view.bubble->textBox().centre(), {118, 46}),
                             theme::shortened(theme::paragraph(14)));
    return view;
}

void SkitRow::showPart(int part, LineColours& lineColours) {
    part_ = part;
    // The frame must be set before the sides are shown, because showSide takes the font from it.
    stopAt(root.o13.integer());
    skitnum->setText("#" + std::to_string(part));
    scenepick->showLayout(root.skitscenem[part].integer(), root, part);
    bgx->stopAt(root.skitbgm[part].integer());
    bgx->fillBox(backgroundBox.inset(1), Tile::radius - 1);
    showSide(sides_[0], {leftSide, part}, lineColours[0]);
    showSide(sides_[1], {rightSide, part}, lineColours[1]);
}

void SkitRow::showSide(const Side& view, Speaker speaker, Colour& lineColour) {
    const auto [side, part] = speaker;
    view.bubble->showStyle(root.skittalkm(side, part).integer(), root.skitbubblecolorm(side, part).integer());
    view.line->setText(root.skitchatm(side, part).text());
    view.line->setFont(fontOfOption(frame()));
    // Starts from the colour left by the row before; colourBubbleText may replace it, and the
    // result is passed on. If part 1 ends up red and part 2 has no colour of its own, part 2 is
    // red too. This runs for an empty side as well, so its colour also counts for the next row.
    view.line->setColour(lineColour);
    colourBubbleText(*view.line, root.skittextcolorm(side, part).integer());
    lineColour = view.line->style().colour;

    const int slot = root.skitcharm(side, part).integer();
    const bool present = slot != nobody;
    view.pose->showStance(root.skitposem(side, part).integer());
    // An empty side has no character to dress. Its avatar and face keep what they last showed, and
    // are hidden below.
    if (present) {
        view.avatar->dress(root.character(slot));
        view.pose->dress(root.character(slot));
        view.face->showFace(faceOf(root, speaker));
    }
    for (Clip* preview :
         std::initializer_list<Clip*>{view.avatar, view.pose, view.face, view.bubble, view.line}) {
        preview->setVisible(present);
    }
    for (Clip* hint : view.hints) {
        hint->setVisible(!present);
    }
}

}  // namespace marovelle
