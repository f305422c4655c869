/*
 * Builds the tools and steppers for the character that root.sceneselectchar names, looked up at
 * each press. A stepper changes that character's size or rotation in root and then has the studio
 * update the scene. The labels and the small avatar change in showSelected(), which nothing in
 * this class calls, so it is for the owner to call it when the selection or its values change.
 */
#include "studio/poser.h"

#include "studio/scale_steps.h"
#include "studio/scene_rules.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

// High up, clear of the faces of those who stand at the edge.
constexpr Rect tray{0, 53, 114, 145};
// Each column is (114 - 12 - 6) / 2 = 48 wide.
constexpr Grid trayColumns{tray.inset(6, 4), 2, 1, 6};
constexpr double trayMargin = 4;
constexpr double avatarRoom = 52;

}  // namespace

// The steppers are built in the initialiser list and hang under steppers_, so steppers_ must stay
// declared ahead of size_ and turn_ in the class: members are initialised in the order of their
// declaration.
Poser::Poser(Place place, const Rect& row, Studio& studio)
    : GameClip(std::move(place)),
      studio_(studio),
      avatar_(add<Avatar>("char", Point{row.x + avatarRoom / 2 - 2, row.centre().y}, 0.8)),
      size_(addStepper(trayColumns.cell(1), "Size", {"downbt", "scalex", "upbt"},
                       [this](int step) { stepScale(root.sceneheight[root.sceneselectchar], step); })),
      turn_(addStepper(trayColumns.cell(2), "Turn",
                       {"rotdownbt", "rotatex", "rotupbt", "turn-left", "turn-right"}, [this](int step) {
                           Value& rotation = root.scenerotation[root.sceneselectchar];
                           // Full circle: one step past rotationSteps is 1, and one step below 1
                           // is rotationSteps.
                           rotation = wrapped(rotation.integer() + step, 1, rotationSteps);
                       })) {
    // Added after the steppers, and so sent to depth 0 to lie behind them; the ring behind the
    // avatar needs the same.
    steppers_.add<Shape>("", theme::card(tray, theme::plum.faded(0.92), 16)).setDepth(0);
    add<Shape>("", theme::card(Rect::around(avatar_.position(), {46, 46}), theme::sun, 23)).setDepth(0);
    addTools({row.x + avatarRoom, row.y, row.width - avatarRoom, row.height});
    // Puts the steppers at their edge for the starting frame. A virtual call from a constructor
    // would not reach a derived class in any case, and the qualified name says so.
    Poser::arrange();
}

Stepper& Poser::addStepper(const Rect& column, const std::string& caption, const StepperLook& look,
                           const std::function<void(int)>& step) {
    steppers_.add<TextField>("", Rect{column.x, column.y, column.width, 19},
                             theme::label(14, Align::centre, theme::white), caption);
    // Keeps its own copy of step, since the reference may be to a temporary that is gone by the
    // time of a press.
    return steppers_.add<Stepper>("", Rect{column.x, column.y + 20, column.width, 112}, look,
                                  [this, step](int direction) {
                                      step(direction);
                                      studio_.updatescene();
                                  });
}

void Poser::addTools(const Rect& row) {
    const Grid grid{row, 6, 1, 5};
    int cell = 0;
    // Tools take the cells from left to right in the order of the calls below, which fill all six.
    const auto tool = [&](std::string name, std::string icon, std::string caption, Handler act,
                          Colour colour = theme::lilac) {
        add<Button>(
            std::move(name), grid.cell(++cell),
            ButtonLook{
                .icon = std::move(icon), .caption = std::move(caption), .colour = colour, .stacked = true},
            std::move(act));
    };
    tool("movebt", "move", "Move", [this] { studio_.enterMoveMode(); });
    tool("posebt", "pose", "Pose", [this] { studio_.poseside(); });
    tool("flipbt", "flip", "Flip", [this] {
        root.sceneflip[root.sceneselectchar].toggle();
        studio_.updatescene();
    });
    tool("editbt", "face", "Face", [this] { studio_.exitstudio(StudioExit::editCharacter); });
    // The flag is cleared while sceneselectchar still names the character; deselecting comes
    // after.
    const auto takeOut = [this] {
        root.scenechar[root.sceneselectchar] = Flag::off;
        studio_.deselect();
    };
    tool("removebt", "trash", "Remove", takeOut, theme::pink);
    tool(
        "cancelbt", "check", "Done", [this] { studio_.deselect(); }, theme::mint);
}

void Poser::arrange() {
    // Any frame but steppersLeft means the right edge.
    steppers_.setX(frame() == steppersLeft ? trayMargin : stageRect.width - tray.width - trayMargin);
}

void Poser::showSelected() {
    const Index pos = root.sceneselectchar;
    size_.showScale(root.sceneheight[pos]);
    turn_.label.setText(std::to_string(degreesOf(root.scenerotation[pos])) + "°");
    avatar_.dress(root.character(pos));
}

}  // namespace marovelle
