/*
 * Shows a page of twelve poses and writes the stance of the pressed one where the caller keeps it.
 * Turning a page, switching sets, picking a pose and toggling the shadow each change a value and
 * then end in `updateselect`, which works out again what is shown. Still and animated poses share
 * one numbering, so a cell's stance is the number before its page plus the number of the cell,
 * counted from 1.
 */
#include "widgets/pose_picker.h"

#include <algorithm>

#include "figure/pose_book.h"
#include "stage/animation.h"
#include "stage/stage.h"

namespace marovelle {
namespace {

constexpr int cellCount = 12;
constexpr double footerHeight = 40;
constexpr double captionLine = 16;

// Both layouts hold `cellCount` cells. A body of 700 x 350 leaves 300 for the grid once the footer
// and its gap are taken off; 700 is more than twice that, so it gets 6 x 2 instead of 4 x 3.
Grid gridIn(Rect body) {
    body.height -= footerHeight + 10;
    const bool wide = body.width > 2 * body.height;
    return {body, wide ? 6 : 4, wide ? 2 : 3, 7};
}

}  // namespace

// The base class is built first, so it reads `choice` before that is moved into `choice_`. The
// order of the members in the class matters as well: `addCell` uses `grid_`, `captions_` and
// `posex`, so they must be declared before `posebt`.
PosePicker::PosePicker(Place place, PoseChoice choice)
    : Dialog(std::move(place),
             {.box = choice.box, .title = "Poses", .icon = "pose", .surround = choice.surround}),
      choice_(std::move(choice)),
      grid_(gridIn(body())),
      posebt("posebt", cellCount,
             [this](std::string name, int cell) -> Button& { return addCell(std::move(name), cell); }),
      selectedpose(add<SelectionMark>("selectedpose", grid_)),
      pager_(add<Pager>("", takeFromTitle(156), [this](int step) { turnPage(step); })),
      anipickbt(add<Button>("anipickbt", Grid{footer(), choice_.stance ? 1 : 2}.cell(1),
                            ButtonLook{.colour = theme::mint}, [this] { switchSet(); })) {
    if (!choice_.stance) {
        addShadowSwitch();
    }
    updateselect();
}

Rect PosePicker::footer() const {
    return {body().x, body().bottom() - footerHeight, body().width, footerHeight};
}

Button& PosePicker::addCell(std::string name, int cell) {
    const Rect box = grid_.cell(cell);
    auto& button =
        add<Button>(std::move(name), box, ButtonLook{.colour = theme::mist}, [this, cell] { pick(cell); });
    const Rect face = button.faceBox().inset(2);
    posex.push_back(&button.face().add<PoseThumbnail>("posex" + std::to_string(cell), face));

    // A name that needs a second line grows upward; `fitCaption` lifts the figure above it.
    TextStyle style = theme::paragraph(theme::smallestText);
    style.verticalAlign = Align::end;
    style.outline = theme::mist;
    style.outlineWidth = 1.5;
    captions_.push_back(&button.face().add<TextField>(
        "", Rect{face.x, face.bottom() - 2 * captionLine, face.width, 2 * captionLine}, style));
    return button;
}

void PosePicker::fitCaption(std::size_t cell, const std::string& name) {
    captions_[cell]->setText(name);
    const Rect face = posebt[static_cast<int>(cell) + 1].faceBox().inset(2);
    const double lines = std::max<double>(1, static_cast<double>(captions_[cell]->lines().size()));
    posex[cell]->fitInto(Rect{face.x, face.y, face.width, face.height - lines * captionLine});
}

void PosePicker::addShadowSwitch() {
    const Rect box = Grid{footer(), 2}.cell(2);
    auto& button =
        add<Button>("shadowbt", box, ButtonLook{.colour = theme::white, .click = Click::none}, [this] {
            root.shadow[choice_.slot()].toggle();
            tellChange();
        });
    const Rect face = button.faceBox();
    button.face().add<Picture>("", "icon/shadow", Point{face.x + 22, 0}, 0.9);
    button.face().add<TextField>("", Rect{face.x + 38, face.y, face.width - 102, face.height}, theme::label(),
                                 "Shadow");

    // Frame 1 is a shadow that shows, the other way round from a switch.
    auto& indicator = add<Animation>("shadowx", 2);
    auto& toggle = indicator.add<Toggle>("", Point{box.right() - 35, box.centre().y});
    indicator.animate([&toggle](int frame) { toggle.setOn(frame == 1); });
    indicator.letPointerThrough();
    shadowx = &indicator;
}

Value& PosePicker::stance() const {
    return choice_.stance ? choice_.stance() : root.stance[choice_.slot()];
}

// Only full pages count, so both totals must be multiples of twelve for the last poses to be
// reachable.
int PosePicker::pages() const {
    return (anipick == Set::still ? stillStanceCount : animatedPoseCount) / cellCount;
}

int PosePicker::page() const {
    // `pagepose` is shared with the other pickers and may hold no valid page, so it is clamped at
    // each reading. `anipage` belongs to this picker and is only set from `wrapped`.
    return anipick == Set::still ? std::clamp(root.pagepose.integer(), 1, pages()) : anipage;
}

int PosePicker::stanceBeforePage() const {
    // Page 3 of the still poses gives 24, so its cells show stances 25 to 36.
    return (anipick == Set::still ? 0 : animatedStanceBase) + cellCount * (page() - 1);
}

void PosePicker::updateselect() {
    const bool still = anipick == Set::still;
    anipickbt.stopAt(static_cast<int>(anipick));
    anipickbt.setIcon(still ? "play" : "pose");
    anipickbt.setCaption(still ? "Moving poses" : "Still poses");
    pager_.showPage(page(), pages());

    const Index slot = choice_.slot();
    const Character model = slot.within(slotCount) ? Character(root.character(slot)) : Character();
    const PoseBook& book = stage().once<PoseBook>();
    for (std::size_t cell = 0; cell < posex.size(); ++cell) {
        const int shown = stanceBeforePage() + static_cast<int>(cell) + 1;
        posex[cell]->showStance(shown);
        posex[cell]->dress(model);
        fitCaption(cell, book.nameOf(shown));
    }
    // Stance 30 marks cell 6 on page 3. On page 1 it gives 30, which is no cell, so the mark is
    // hidden.
    selectedpose.mark(stance().integer() - stanceBeforePage());
    // Null when the caller keeps the stance itself, since the constructor then adds no switch.
    if (shadowx != nullptr) {
        shadowx->stopAt(root.shadow[slot].integer());
    }
}

void PosePicker::turnPage(int step) {
    const int next = wrapped(page() + step, 1, pages());
    if (anipick == Set::still) {
        root.pagepose = next;
    } else {
        anipage = next;
    }
    updateselect();
}

void PosePicker::switchSet() {
    // Each set keeps its own page, so switching there and back returns to the same poses.
    anipick = anipick == Set::still ? Set::animated : Set::still;
    updateselect();
}

void PosePicker::pick(int cell) {
    stance() = stanceBeforePage() + cell;
    tellChange();
}

void PosePicker::tellChange() {
    // The caller hears of the change first, so that whatever it alters in response is already in
    // place when the picker is redrawn.
    if (choice_.changed) {
        choice_.changed();
    }
    updateselect();
}

void PosePicker::dismiss() {
    close();
    if (choice_.closed) {
        choice_.closed();
    }
}

}  // namespace marovelle
