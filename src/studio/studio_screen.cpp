/*
 * Holds the scene, the toolbars and the panels together and decides which of them show at the same
 * time. Changes to the selection go through `updatescene`, which brings the edit mode, the tap
 * area, the toolbar and the pose picker into line before redrawing; changes of looks alone need
 * only `updatescenechars`. The state is shared through the game root, mainly `sceneselectchar`,
 * `editmode`, `editprop` and `posesopen`. `enter` sets these up on arrival, and `exitstudio`
 * records where to go next.
 */
#include "studio/studio_screen.h"

#include "stage/stage.h"
#include "state/repairs.h"
#include "studio/layout_page.h"
#include "studio/scene_rules.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

// The values of `sideopen`, and where each puts the origin of the pose picker.
enum class PickerSide { right = 1, left };
// With the box starting at -620 and 375 wide, the picker spans 471 to 846 on the right and 4 to
// 379 on the left.
constexpr double pickerOnRight = 1091;
constexpr double pickerOnLeft = 624;
constexpr Rect pickerBox{-620, 5, 375, 429};

}  // namespace

StudioScreen::StudioScreen(Place place)
    : ScreenClip(std::move(place)),
      propsgo(add<Panel<PropsPanel>>("propsgo", studio())),
      posesgo(add<Panel<PosePicker>>("posesgo", poseChoice())),
      editmodego(add<Panel<MovePanel>>("editmodego", studio())),
      chatscenego(add<Panel<Sheet<ChatPanel>>>("chatscenego", studio())),
      bgscenego(add<Panel<Sheet<BackgroundPicker>>>("bgscenego", backgroundChoice())),
      savesgo(add<Panel<Sheet<SceneSlots>>>("savesgo", studio())),
      scenehider(add<Panel<CleanView>>("scenehider", [this] { leaveCleanView(); })) {
    fillTopBar();
    propsgo.place<Button>(PropsPanel::loweredFrame, PropsPanel::loweredFrame, "godownbt",
                          Rect{726, 452, 116, 40}, ButtonLook{"up", "Props", theme::mint},
                          Handler([this] { propsgo.open(); }));
    // A second page of the same panel: the button for surprise layouts in `SceneSlots` moves the
    // panel to this frame.
    savesgo.place<Sheet<LayoutPage>>(LayoutPage::shownFrame, LayoutPage::shownFrame, "", studio());
    groundtouch.onPress([this](const EventInfo& press) {
        placeAtTap(root, press.at);
        updatescenechars();
    });
}

// The slot is asked for through a function, so the picker can follow the selection as it changes.
// Closing undoes what `poseside` did to the top bar and the steppers.
PoseChoice StudioScreen::poseChoice() {
    return {.box = pickerBox,
            .slot = [this] { return Index(root.sceneselectchar); },
            .changed = [this] { updatescenechars(); },
            .closed =
                [this] {
                    closePosePicker();
                    topscene.show();
                    botx.poser().stopAt(Poser::steppersRight);
                }};
}

BackgroundChoice StudioScreen::backgroundChoice() {
    // The return type has to be spelled out: a deduced one would give a copy, and the choice would
    // not reach `scenebg`.
    return {.background = [this]() -> Value& { return root.scenebg; },
            .changed = [this] { updatescene(); },
            .surround = Surround::live,
            .box = Rect::around(sheetBox.centre(), {680, sheetBox.height})};
}

void StudioScreen::fillTopBar() {
    constexpr Rect bar{0, 0, stageRect.width, theme::topBarHeight};
    topscene.add<Shape>("", theme::well(bar, theme::plum, 0));
    topscene.add<Shape>("", theme::well({0, bar.bottom() - 2, bar.width, 2}, theme::ink, 0));
    const Grid grid{bar.inset(8, 6).moved(0, -2), 6, 1, 6};
    int cell = 0;
    const auto button = [&](std::string name, const ButtonLook& look, Handler act) {
        // The cell number goes up with each call, so the order of the calls below is the order on
        // the bar. The grid has six columns for the six buttons.
        topscene.add<Button>(std::move(name), grid.cell(++cell), look, std::move(act));
    };
    button("homebt", {"home", "Home", theme::pink}, [this] { exitstudio(StudioExit::home); });
    button("bgbt", {"picture", "Background"}, [this] { openOnly(bgscenego); });
    button("propsbt", {"paw", "Props"}, [this] { openProps(); });
    button("chatbt", {"chat", "Bubbles"}, [this] { openOnly(chatscenego); });
    button("savesbt", {"save", "My scenes"}, [this] { openOnly(savesgo); });
    button("hidebt", {"camera", "Full view", theme::mint}, [this] { enterCleanView(); });
}

void StudioScreen::enter() {
    root.mapx = Screen::studio;
    ruler().stopAt(root.o13.integer());
    fixcolor(root);
    fakefadex.playFrom(3);
    root.leavestudio = StudioExit::home;
    // Coming back from dressing a character selects that character again, using the slot that
    // `exitstudio` recorded.
    root.sceneselectchar = root.gotodressup == DressupTrip::returning ? Value(root.dressslot) : Value(0);
    root.musicchoice = homeTrack;
    updatemusic(root);
    dropPropSelection(root);
    root.totalprops = 0;
    root.chatscaleextra.reset();
    root.sideopen = PickerSide::right;
    // Must be off before the refresh below, which would otherwise open the picker for a returning
    // selection.
    root.posesopen = Flag::off;
    updatescene();
}

void StudioScreen::updatescene() {
    const bool selected = hasSelection(root);
    root.editmode = selected ? Flag::on : Flag::off;
    groundtouch.setVisible(selected);
    botx.refresh();
    if (root.posesopen == Flag::on && selected) {
        poseside();
    } else if (root.posesopen == Flag::on) {
        closePosePicker();
        // The top bar comes back only if the toolbar is showing, so closing the picker does not
        // bring it back while the bars are hidden.
        topscene.setVisible(botx.visible());
    }
    updatescenechars();
}

void StudioScreen::deselect() {
    root.sceneselectchar = 0;
    updatescene();
}

void StudioScreen::showBars(bool shown) {
    topscene.setVisible(shown);
    botx.setVisible(shown);
}

void StudioScreen::openOnly(Clip& panel) {
    // Covers the lowered drawer as well as the open one, since both differ from the closed frame.
    // `openProps` hid the bars, so they are brought back here.
    if (&panel != &propsgo && propsgo.frame() != closedFrame) {
        // The drawer is closed in passing, and must not take the toolbar with it.
        dropPropSelection(root);
        showBars(true);
    }
    for (Clip* other : std::initializer_list<Clip*>{&bgscenego, &propsgo, &chatscenego, &savesgo}) {
        other->stopAt(other == &panel ? openFrame : closedFrame);
    }
}

void StudioScreen::openProps() {
    // With character editing off, a tap on the ground moves the chosen prop and not the character
    // who may still be selected.
    root.editmode = Flag::off;
    groundtouch.show();
    showBars(false);
    openOnly(propsgo);
}

void StudioScreen::enterMoveMode() {
    root.editmode = Flag::on;
    groundtouch.show();
    showBars(false);
    editmodego.open();
}

void StudioScreen::poseside() {
    if (!hasSelection(root)) {
        return;
    }
    // The picker goes to the side away from the character; one standing exactly in the centre gets
    // it on the right. The steppers take the opposite side.
    const bool onRight = root.xpos[root.sceneselectchar] <= stageRect.centre().x;
    root.sideopen = onRight ? PickerSide::right : PickerSide::left;
    posesgo.setX(onRight ? pickerOnRight : pickerOnLeft);
    botx.poser().stopAt(onRight ? Poser::steppersLeft : Poser::steppersRight);
    topscene.hide();
    // Tested before `open`, so that the refresh goes to a picker that was already showing, perhaps
    // for another character.
    if (posesgo.isOpen()) {
        posesgo.content()->updateselect();
    }
    posesgo.open();
    root.posesopen = Flag::on;
}

// Keeps the panel and `posesopen` in step. The top bar is left to the callers, which differ in
// when they show it.
void StudioScreen::closePosePicker() {
    posesgo.close();
    root.posesopen = Flag::off;
}

void StudioScreen::enterCleanView() {
    stage().setQuality(Quality::high);
    scenehider.open();
    // The bars are hidden before `deselect`, because the refresh it causes sets the top bar from
    // the toolbar's visibility if it has to close the picker.
    showBars(false);
    deselect();
}

void StudioScreen::leaveCleanView() {
    applyQualityOption(root);
    scenehider.close();
    showBars(true);
}

void StudioScreen::exitstudio(StudioExit way) {
    root.leavestudio = way;
    root.musicplay = MusicRequest::keep;
    // Puts back the player's own quality setting, which the clean view overrides with high.
    applyQualityOption(root);
    playScreenFade(root);
    if (way == StudioExit::editCharacter) {
        root.dressslot = root.sceneselectchar;
    }
    root.backx = way == StudioExit::editCharacter ? Route::editStudioCharacter : Route::stayHome;
    root.stopAt("home");
}

void updatescene(GameRoot& root) {
    // The cast gives null when another screen is showing, and then nothing happens.
    if (auto* studio = dynamic_cast<StudioScreen*>(currentScreen(root))) {
        studio->updatescene();
    }
}

}  // namespace marovelle
