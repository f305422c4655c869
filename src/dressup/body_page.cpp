/*
 * Lays out the page as a stack of rows and ties their controls to the character being edited. Each
 * add function builds one row, and most keep pointers to the widgets that must change later. The
 * controls write straight into edited(root) and then ask for a redraw; refresh() goes the other
 * way and copies the character's values into the labels and marks. The constructor has to build
 * all the rows before enter() or refresh() runs, since both follow those pointers without a check,
 * save for the skin button.
 */
#include "dressup/body_page.h"

#include <algorithm>

#include "dressup/head_panel.h"
#include "dressup/home_layout.h"
#include "dressup/randomisers.h"
#include "figure/dressing.h"

namespace marovelle {
namespace {

constexpr int shortestHeight = 10;

// The row's controls, a little inside its well.
Rect inside(const Rect& row) {
    return row.inset(7).moved(0, -1);
}

// Cuts a strip off the left and keeps the right edge where it was.
Rect withoutLeft(const Rect& box, double width) {
    return {box.x + width, box.y, box.width - width, box.height};
}

}  // namespace

BodyPage::BodyPage(Place place, const PageInfo& info)
    : Page(std::move(place), info),
      setcolors(add<Panel<SchemeChooser>>("setcolors")),
      posesgo(add<Panel<PosePicker>>("posesgo", PoseChoice{.box = narrowPage,
                                                           .slot = [this] { return Index(root.slot); },
                                                           .changed = [this] { updatechar(root); },
                                                           .closed = [this] { leavePoses(); }})) {
    double top = body().y - 2;
    // Hands out rows from the top down, so the order of the calls below is the order on the page.
    // The exchange returns the present top and moves it on by the height and a gap of 6: with the
    // body at 0, the 76 high row starts at -2, the next at 80 and the third at 144.
    const auto nextRow = [&](double height) {
        const Rect row{body().x, std::exchange(top, top + height + 6), body().width, height};
        add<Shape>("", theme::well(row));
        return row;
    };
    addGender(nextRow(76));
    addColours(nextRow(58));
    // The last value is the shortest height, so a larger number means a smaller character.
    heighttxt = &addStepper(nextRow(56), "height", Attribute::heightx, 1, shortestHeight);
    // The range starts at notWorn, so the blush can be stepped off altogether.
    blushtxt = &addStepper(nextRow(56), "blush", Attribute::blush, notWorn, infoOf(Part::blush).last);
    addPose(nextRow(84));
    addDice(nextRow(58));
    // Both panels were added in the initialiser list, before the rows, and have to be lifted above
    // them.
    setcolors.raise();
    posesgo.raise();
    startLoop("labels", [this] { stancetxt->setText("姿势." + edited(root)[Attribute::stance].text()); });
}

void BodyPage::enter() {
    charupdate();
    showPose();
    refresh();
}

void BodyPage::addGender(const Rect& row) {
    // Taking both sides from the row's height keeps the portrait square: 68 by 68 in a row of 76.
    const Rect portrait{row.x + 8, row.y + 4, row.height - 8, row.height - 8};
    add<Shape>("", theme::well(portrait, theme::white, portrait.width));
    avatar_ = &add<Avatar>("char", portrait.centre(), 1.12);
    add<HeadPanel>("secretx", portrait);

    const Grid choices{withoutLeft(row.inset(9, 11), portrait.width + 12), 2, 1, 10};
    // The gender's number is also its cell in the grid, and refresh() passes the same number to
    // the selection mark. The values of girl and boy must therefore stay 1 and 2.
    for (const int gender : {girl, boy}) {
        const std::string word = gender == girl ? "girl" : "boy";
        add<Button>(word + "bt", choices.cell(gender),
                    ButtonLook{.icon = word,
                               .caption = gender == girl ? "Girl" : "Boy",
                               .colour = theme::white,
                               .textSize = 19},
                    [this, gender] {
                        // The loop's variable is captured by value, because it is gone by the time
                        // the button is tapped.
                        edited(root)[Attribute::gender] = gender;
                        charupdate();
                    });
    }
    genderx = &add<SelectionMark>("genderx", choices);
}

void BodyPage::addColours(const Rect& row) {
    constexpr double skinWidth = 160;
    const auto& targets = editorTables(*this).colours;
    // The skin's button comes from the table of colours. If the table has no entry for it,
    // skincolorbt stays null and its part of the row stays empty.
    if (const auto skin = std::ranges::find(targets, Attribute::skincolor, &ColourTarget::attribute);
        skin != targets.end()) {
        const Rect box{row.x + 8, row.y, skinWidth - 16, row.height};
        Clip& holder = add("skincolor");
        skincolorbt = &add<ColourButton>(skin->button, *skin, box, holder, "colorsx");
        add<TextField>("", withoutLeft(box, 58), theme::label(17, Align::start), skin->title);
    }
    add<Button>("colorpresetsbt", withoutLeft(inside(row), skinWidth),
                ButtonLook{.icon = "palette", .caption = "Colour schemes", .textSize = 17},
                [this] { setcolors.open(); });
}

// Builds a row with an icon and two arrows, and returns the label between them for refresh() to
// fill. All names come from the stem: "height" gives the icon "icon/height", the clip "heightx",
// the arrows "leftheightbt" and "rightheightbt", and the label "heighttxt".
TextField& BodyPage::addStepper(const Rect& row, const std::string& stem, Attribute attribute, int first,
                                int last) {
    add<Picture>("", "icon/" + stem, Point{row.x + 32, row.centre().y}, 1.2);
    Clip& display = add(stem + "x");  // on frame 2 or 3 while the left or the right arrow is held
    // Listens on the stage and not on the arrows, so the display goes back to frame 1 even if the
    // finger has slid off before it lifts.
    onStage(Event::release, [&display] { display.stopAt(1); });
    // Capturing display by reference outlasts this function, because it refers to the child clip
    // itself and not to the local name.
    const auto step = [this, &display, attribute, first, last](int by) {
        stepRound(edited(root)[attribute], by, first, last);
        updatechar(root);
        display.stopAt(by < 0 ? 2 : 3);
    };
    return add<Pager>("", withoutLeft(inside(row), 58), step,
                      PagerNames{"left" + stem + "bt", "right" + stem + "bt", stem + "txt"})
        .label;
}

void BodyPage::addPose(const Rect& row) {
    auto& button =
        add<Button>("stancebt", row.inset(7, 5).moved(0, -1), ButtonLook{.colour = theme::white}, [this] {
            // Opening sets openthing before customupdate, and leavePoses() undoes it in the same
            // way when the picker closes.
            posesgo.open();
            root.openthing = Flag::on;
            customupdate(root);
        });
    // The thumbnail and the texts are added to the button's face, so they are placed by the face's
    // box and not by the row. The thumbnail takes 10 to 90 from the left, and the text starts at
    // 90.
    const Rect face = button.faceBox().inset(2);
    posex = &button.face().add<PoseThumbnail>("posex", Rect{face.x + 10, face.y, 80, face.height});
    const Grid lines{face.inset(90, 10), 1, 2, 0};
    button.face().add<TextField>("", lines.cell(1), theme::label(19), "Strike a pose");
    stancetxt = &button.face().add<TextField>("stancetxt", lines.cell(2),
                                              theme::label(15, Align::centre, theme::dusk));
    button.face().add<Picture>("", "icon/grid", Point{face.right() - 26, 0}, 0.9);
}

void BodyPage::addDice(const Rect& row) {
    constexpr double headingWidth = 108;
    const Rect heading{row.x + 4, row.y, headingWidth, row.height};
    add<TextField>("", heading, theme::label(), "Surprise me!");
    add<TapArea>("randomallbt", heading).onPress([this] { playClick(root); });

    const Grid dice{withoutLeft(inside(row), headingWidth), 2};
    add<Button>("allrandombt", dice.cell(1),
                ButtonLook{.icon = "dice", .caption = "Mix styles", .colour = theme::mint, .textSize = 15},
                [this] {
                    // All pages are mixed first and the figure is redrawn once at the end, not
                    // after each page.
                    for (const CustomPage page : partPages) {
                        randomiseParts(edited(root), page, root.random);
                    }
                    updatechar(root);
                });
    add<Button>(
        "allrandombt2", dice.cell(2),
        ButtonLook{.icon = "palette", .caption = "Mix colours", .colour = theme::mint, .textSize = 15},
        [this] {
            for (const CustomPage page : partPages) {
                randomiseColours(edited(root), page, stage().once<Palettes>().mainpalette, root.random);
            }
            updatechar(root);
        });
}

void BodyPage::showPose() {
    const Value& stance = edited(root)[Attribute::stance];
    posex->showStance(stance.integer());
    stancetxt->setText("Pose." + stance.text());
}

void BodyPage::leavePoses() {
    showPose();
    root.openthing = Flag::off;
    customupdate(root);
}

void BodyPage::refresh() {
    const Character& look = edited(root);
    genderx->mark(look[Attribute::gender].integer());
    heighttxt->setText("身高." + look[Attribute::heightx].text());
    blushtxt->setText("腮红." + look[Attribute::blush].text());
    posex->dress(look);
    // Null when the colour table had no entry for the skin.
    if (skincolorbt != nullptr) {
        skincolorbt->refresh();
    }
}

}  // namespace marovelle
