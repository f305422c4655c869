/*
 * Shows one page of the skit and turns presses into panels or into changes of the root's skit
 * fields. A press in a row goes to actOn, which notes the speaker and part in picked_; panels look
 * that up when they need it and write to the root. Nothing on the page follows the root by itself,
 * so a change has to be followed by updateskit, which redraws the rows and the toolbars.
 */
#include "skit/editor.h"

#include "skit/face_editor.h"
#include "skit/layout_picker.h"
#include "skit/skit_panels.h"
#include "skit/speaker_picker.h"
#include "state/saving.h"
#include "widgets/background_picker.h"
#include "widgets/bubble_colours.h"
#include "widgets/confirm_dialog.h"
#include "widgets/line_editor.h"
#include "widgets/notice.h"
#include "widgets/pose_picker.h"

namespace marovelle {
namespace {

constexpr Rect topBar{0, 0, stageRect.width, 52};
constexpr Rect bottomBar{0, 448, stageRect.width, 52};
constexpr double firstRowTop = topBar.bottom() + SkitRow::headingHeight + 2;
constexpr double rowPitch = SkitRow::height + 3;

// Centres nothing: it leaves 5 above the slot and 7 below it in a bar 52 high. On the bottom bar,
// x 8 and width 128 give {8, 453, 128, 40}.
constexpr Rect slotOn(const Rect& bar, double x, double width) {
    return {x, bar.y + 5, width, 40};
}

}  // namespace

void leaveSkitMaker(GameRoot& root) {
    root.musicplay = MusicRequest::restart;
    savex2(root);
    // Comes last because the editor does not outlast its screen; the skit has to be saved and the
    // music asked for by then.
    root.stopAt("home");
}

SkitEditor::SkitEditor(Place place)
    : GameClip(std::move(place)),
      lineColours_{plainBubbleText, plainBubbleText},
      skit("skit", partsPerPage, [this](std::string name, int row) -> SkitRow& {
          // Rows count from 1, so row 1 stands at firstRowTop and row 3 two pitches lower. Every
          // row reports to the same actOn, and the speaker it passes tells which part was meant.
          return add<SkitRow>(std::move(name), firstRowTop + (row - 1) * rowPitch,
                              [this](RowButton button, Speaker speaker) { actOn(button, speaker); });
      }) {
    // The order of these calls is the order of the layers: the panels go in after the rows and
    // bars that they cover, and the notice after the panels.
    SkitRow::addHeadings(*this, topBar.bottom() + 1);
    addTopBar();
    addBottomBar();
    addPartPanels();
    addSkitPanels();
    saveskit = &add<Notice>("saveskit", "save", "Your skit is saved!");
    // Has to follow addTopBar and addBottomBar, which set the text and pager pointers that it
    // uses. The class is named because a virtual call from a constructor reaches this version in
    // any case.
    SkitEditor::updateskit();
}

Handler SkitEditor::opening(Clip*& panel) {
    // Holds a reference to the panel's field, not its value. The bars are built before the panels,
    // when the field is still null, and the pointer is looked up only at the press.
    return [&panel] { panel->stopAt(openFrame); };
}

// A button that shows its caption over the value that it sets.
TextField& SkitEditor::addSetting(std::string button, std::string label, const Rect& box,
                                  const ButtonLook& look, Handler onPress) {
    Clip& content = add<Tile>("", std::move(button), box, std::move(onPress), theme::cream).content;
    content.add<Picture>("", "icon/" + look.icon, Point{box.x + 21, box.centre().y}, 0.92);
    // The caption and the value share the space right of the icon. For the box {414, 5, 100, 40}
    // the caption gets {452, 7, 58, 16} and the value {452, 22, 58, 22}, overlapping by 1 so that
    // both fit.
    const Rect words{box.x + 38, box.y + 2, box.width - 42, 16};
    content.add<TextField>("", words, theme::label(theme::smallestText, Align::centre, theme::dusk),
                           look.caption);
    return content.add<TextField>(std::move(label), Rect{words.x, words.bottom() - 1, words.width, 22},
                                  theme::shortened(theme::label(17)));
}

void SkitEditor::addTopBar() {
    add<Shape>("", theme::well(topBar, theme::plum, 0));
    add<Button>("exitbt", slotOn(topBar, 8, 96), ButtonLook{"home", "Exit", theme::pink},
                [this] { leaveSkitMaker(root); });

    const Rect titleBox = slotOn(topBar, 112, 294);
    Clip& title = add<Tile>("", "titlebt", titleBox, opening(titlego), theme::cream).content;
    title.add<Picture>("", "icon/pencil", Point{titleBox.x + 21, titleBox.centre().y}, 0.92);
    // The inset of 25 and the shift of 17 together leave 42 at the left for the pencil and 8 at
    // the right.
    skittitle = &title.add<Plate>("skittitle", "skittitle", titleBox.inset(25, 3).moved(17, 0),
                                  theme::shortened(theme::label(20, Align::start)));

    musicx = &addSetting("musicbt", "musicx", slotOn(topBar, 414, 100), {"music", "Music"}, opening(musicgo));
    namesx = &addSetting("namesbt", "namesx", slotOn(topBar, 522, 100), {"tag", "Names"}, [this] {
        // This setting has no panel that would redraw on closing, so the handler does it.
        root.skitnameshowm.toggle();
        updateskit();
    });
    linesx =
        &addSetting("maxbt", "linesx", slotOn(topBar, 630, 100), {"flag", "Length"}, opening(maxlinesgo));
    add<Button>("savebt", slotOn(topBar, 738, 104), ButtonLook{"save", "Save"}, [this] {
        // The notice plays only when savex2 reports success.
        if (savex2(root)) {
            saveskit->playFrom(2);
        }
    });
}

void SkitEditor::addBottomBar() {
    add<Shape>("", theme::well(bottomBar, theme::plum, 0));
    add<Button>("newskitbt", slotOn(bottomBar, 8, 128), ButtonLook{"comic", "New skit"}, opening(newskitgo));
    add<Button>("copyfirstbt", slotOn(bottomBar, 144, 162), ButtonLook{"copy", "Copy #1 to all"},
                opening(copy1st));
    pager_ = &add<Pager>("", slotOn(bottomBar, 335, 180), [this](int step) {
        // The pages go round: a step back from page 1 leads to the last one. The page number is
        // kept in the root, so it is still there when the editor is made anew.
        root.skitpagem = wrapped(root.skitpagem.integer() + step, 1, skitPageCount);
        updateskit();
    });
    add<Button>("testbt", slotOn(bottomBar, 544, 162), ButtonLook{"eye", "Try this page"},
                [this] { playFromPart(addnum_ + 1, Flag::off); });
    add<Button>("startbt", slotOn(bottomBar, 714, 128),
                ButtonLook{.icon = "play", .caption = "Play", .colour = theme::mint, .textSize = 20},
                [this] { playFromPart(1, Flag::on); });
}

void SkitEditor::addPartPanels() {
    const Action redraw = [this] { updateskit(); };
    // The panels are built before any row has been pressed, so they are given functions that read
    // picked_ when called. A number taken here would stay that of the start.
    const auto slot = [this] { return root.skitcharm(picked_.side, picked_.part).integer(); };

    choosescene = &add<Panel<LayoutPicker>>("choosescene");
    // Returns a reference into the root, so the picker changes the part itself and needs no step
    // to copy its choice back.
    choosebg = &add<Panel<BackgroundPicker>>(
        "choosebg", BackgroundChoice{.background = [this]() -> Value& { return root.skitbgm[picked_.part]; },
                                     .changed = redraw});
    choosechar = &add<Panel<SpeakerPicker>>("choosechar");
    posego = &add<Panel<PosePicker>>(
        "posego",
        PoseChoice{.box = centred(600, 476),
                   .surround = Surround::dimmed,
                   .slot = slot,
                   .closed = redraw,
                   .stance = [this]() -> Value& { return root.skitposem(picked_.side, picked_.part); }});
    facego = &add<Panel<FaceEditor>>("facego");
    const auto line = [this, slot] {
        const auto [side, part] = picked_;
        return LineFields{slot(),
                          root.skitchatm(side, part),
                          root.skittalkm(side, part),
                          root.skitbubblecolorm(side, part),
                          root.skittextcolorm(side, part),
                          &root.skitemotem(side, part)};
    };
    typego = &add<Panel<LineEditor>>("typego", line, redraw);
}

void SkitEditor::addSkitPanels() {
    maxlinesgo = &add<Panel<LengthPicker>>("maxlinesgo");
    musicgo = &add<Panel<MusicPicker>>("musicgo");
    titlego = &add<Panel<TitleEntry>>("titlego");
    copy1st = &add<Panel<CopyFirstPanel>>("copy1st");
    newskitgo = &add<Panel<ConfirmDialog>>("newskitgo",
                                           Question{.title = "Start a new skit?",
                                                    .icon = "comic",
                                                    .text = "All the parts of this skit will be rubbed out.",
                                                    .yes = "Start again",
                                                    .no = "Keep this one",
                                                    .yesButton = "confirmbt",
                                                    .noButton = "cancelbt",
                                                    .noClick = Click::close},
                                           [this] {
                                               // newskit changes the root's fields; without the
                                               // redraw the page would go on showing the old parts.
                                               newskit(root);
                                               updateskit();
                                           });
}

void SkitEditor::actOn(RowButton button, Speaker speaker) {
    // Set before anything else, because both the panels and the operations below take their part
    // from it.
    picked_ = speaker;
    // Runs an operation on the whole part, whichever side was passed. It can alter parts other
    // than the one pressed, as copying to the next part does, so the full page is redrawn and not
    // just one row.
    const auto change = [this](void (*operation)(SkitFields&, int)) {
        operation(root, picked_.part);
        updateskit();
    };
    switch (button) {
        case RowButton::layout:
            return choosescene->stopAt(openFrame);
        case RowButton::background:
            return choosebg->stopAt(openFrame);
        case RowButton::speaker:
            return choosechar->stopAt(openFrame);
        case RowButton::pose:
            return posego->stopAt(openFrame);
        case RowButton::face:
            return facego->stopAt(openFrame);
        case RowButton::line:
            return typego->stopAt(openFrame);
        case RowButton::copy:
            return change(copyToNextPart);
        case RowButton::remove:
            return change(deletePart);
        case RowButton::insert:
            return change(insertPartAfter);
    }
}

void SkitEditor::playFromPart(int part, Flag withTitle) {
    // The start and the title flag are left in the root before the frame changes, since this
    // editor is gone once the play screen is up.
    root.gotitle = withTitle;
    root.gopart = part;
    root.musicplay = MusicRequest::restart;
    root.stopAt("playmaker");
}

void SkitEditor::updateskit() {
    const int page = root.skitpagem.integer();
    // A page number out of range keeps the part offset of the last good page, or 0 at the start.
    // Page 3 gives 10, so its second row shows part 12.
    if (Index(page).within(skitPageCount)) {
        addnum_ = partsPerPage * (page - 1);
    }
    for (int row = 1; row <= partsPerPage; ++row) {
        skit[row].showPart(addnum_ + row, lineColours_);
    }
    skittitle->showText(root.skittitlem.text());
    musicx->setText("#" + root.skitmusicm.text());
    // The flag is on when names are hidden, as Cast reads it, so off is shown as ON.
    namesx->setText(root.skitnameshowm == Flag::off ? "ON" : "OFF");
    linesx->setText(root.maxpartsm.text());
    pager_->showPage(page, skitPageCount);
}

}  // namespace marovelle
