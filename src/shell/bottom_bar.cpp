/*
 * Builds a row of buttons from a table and colours the one whose mode is showing. A press sends
 * the root to the frame labelled in the table. The highlight is driven separately: the owner calls
 * markTab, which moves an animation to the tab's frame, and that frame's callback recolours the
 * buttons.
 */
#include "shell/bottom_bar.h"

#include "stage/animation.h"
#include "widgets/button.h"
#include "widgets/layout.h"
#include "widgets/moderation.h"

namespace marovelle {
namespace {

struct Destination {
    const char* button;
    const char* icon;
    const char* caption;
    std::string_view label;
    Tab firstTab;  // the tabs on which the button is the current one
    Tab lastTab;
};

// This is value 0, below the first enumerator at 1, so a button with this range stays unlit on the
// marker's frames 1 to 5.
constexpr Tab noTab{};
constexpr Destination destinations[] = {
    {"homebt", "home", "Home", "home", Tab::home, Tab::home},
    {"studiobt", "camera", "Studio", "studio", noTab, noTab},
    {"vexlobt", "gift", "Vexlo", "vexlosetup", Tab::prizeMachine, Tab::prizeMachine},
    {"lifebt", "pin", "Razo", "razo", noTab, noTab},
    {"gamesbt", "games", "Games", "games", Tab::gamesList, Tab::gameIntro},
    {"chatbt", "options", "Options", "optionspage", Tab::options, Tab::options},
};

void goTo(GameRoot& root, std::string_view label) {
    if (root.frameOf(label) == root.frame()) {
        return;
    }
    playClick(root);
    // The ban is asked about for the studio alone; when it refuses, the click has sounded but the
    // root stays on its frame.
    if (label != "studio" || !refusedByBan(root)) {
        root.stopAt(label);
    }
}

}  // namespace

BottomBar::BottomBar(Place place) : GameClip(std::move(place)) {
    constexpr Rect bar{0, stageRect.height - theme::bottomBarHeight, stageRect.width, theme::bottomBarHeight};
    add<Shape>("", theme::well(bar, theme::plum, 0));
    add<Shape>("", theme::well({0, bar.y, bar.width, 2}, theme::ink, 0));

    std::vector<Button*> buttons;
    const Grid grid{bar.inset(10, 8), std::size(destinations), 1, 7};
    for (const Destination& to : destinations) {
        buttons.push_back(&add<Button>(
            to.button, grid.cell(static_cast<int>(buttons.size()) + 1),
            ButtonLook{.icon = to.icon, .caption = to.caption, .click = Click::none, .textSize = 18},
            [this, &to] { goTo(root, to.label); }));
    }
    auto& marker = add<Animation>("btshow", static_cast<int>(Tab::options));
    // The list is captured by copy, since the local one ends with the constructor. On frame 4,
    // gameIntro, the range 3 to 4 makes Games pink and the others lilac.
    marker.animate([buttons](int frame) {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const bool current =
                Tab{frame} >= destinations[i].firstTab && Tab{frame} <= destinations[i].lastTab;
            buttons[i]->setColour(current ? theme::pink : theme::lilac);
        }
    });
    btshow = &marker;
}

}  // namespace marovelle
