/*
 * Lays out two cards, options on the left and actions on the right, and ties their buttons to the
 * root's state. The constructor builds everything once, and enter() then sets the switches from
 * the root each time, as the state may have changed since. Each switch method changes the root
 * first, then makes the change felt, then updates its own display. The actions open panels that
 * lie over the screen or send the root to another frame.
 */
#include "app/options_screen.h"

#include "shell/credits.h"
#include "shell/tutorial.h"
#include "state/saving.h"
#include "transfer/upload_panel.h"
#include "widgets/confirm_dialog.h"
#include "widgets/layout.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr Rect optionsCard{60, 76, 420, 344};
constexpr Rect actionsCard{496, 76, 294, 344};
// Rows are counted from 1, and addOption() and addSwitch() must be given the same row for a switch
// to lie on its button.
constexpr Grid optionRows{optionsCard.inset(16), 1, 4, 12};
constexpr Grid actionRows{actionsCard.inset(16), 1, 5, 12};
const std::string fontSample = "Aa Bb 123";

}  // namespace

OptionsScreen::OptionsScreen(Place place) : ScreenClip(std::move(place)) {
    add<Picture>("", "shell/menu").setCrop(RoundRect{stageRect});
    add<Picture>("", "icon/options", Point{346, 41}, 1.4);
    add<TextField>("", Rect{378, 16, 200, 48}, theme::banner(34, Align::start), "Options");
    add<Shape>("", theme::card(optionsCard, theme::cream, 18));
    add<Shape>("", theme::card(actionsCard, theme::cream, 18));

    addOption(1, "bgmbt", "music", "Music", Click::normal, [this] { switchMusic(); });
    // No click from the button itself: switchEffects() plays it after changing the setting, so
    // that the click follows the new one.
    addOption(2, "sfxbt", "sound", "Sound effects", Click::none, [this] { switchEffects(); });
    addOption(3, "lagbt", "sparkle", "Graphics", Click::normal, [this] { switchQuality(); });
    addOption(4, "fontbt", "font", "Font", Click::normal, [this] { switchFont(); });
    // Added after the buttons so that the switches lie over them.
    music_ = addSwitch(1, "bgmtxt");
    effects_ = addSwitch(2, "sfxtxt");
    quality_ = addSwitch(3, "lagtxt");
    const Rect fontRow = optionRows.cell(4);
    // Ends 16 short of the row's right edge: it starts 176 before the edge and is 160 wide.
    fontoption = &add<Plate>("fontoption", "", Rect{fontRow.right() - 176, fontRow.y, 160, fontRow.height},
                             theme::label(22, Align::end));
    addActions();
}

void OptionsScreen::addOption(int row, const std::string& name, const std::string& icon,
                              const std::string& caption, Click click, Handler onPress) {
    auto& button =
        add<Button>(name, optionRows.cell(row), ButtonLook{.colour = theme::mist, .click = click}, onPress);
    // Positions on the face are measured with 0 as the middle height: the icon sits at 0 and the
    // caption runs from -20 to 20, so the two line up.
    const Rect face = button.faceBox();
    button.face().add<Picture>("", "icon/" + icon, Point{face.x + 36, 0}, 1.3);
    button.face().add<TextField>("", Rect{face.x + 70, -20, 170, 40}, theme::label(20, Align::start),
                                 caption);
}

OptionsScreen::Switch OptionsScreen::addSwitch(int row, const std::string& wordName) {
    const Rect box = optionRows.cell(row);
    auto& toggle = add<Toggle>("opt" + std::to_string(row), Point{box.right() - 46, box.centre().y});
    // The whole row is the button, so a tap on the switch must fall through to it.
    toggle.letPointerThrough();
    // The word's box ends 84 before the row's right edge, leaving room for the switch centred 46
    // before it. The screen owns both clips; the result just points to them.
    return {&toggle, &add<TextField>(wordName, Rect{box.right() - 146, box.y, 62, box.height},
                                     theme::label(18, Align::end))};
}

// Goes in three steps: the buttons, then the panels, which must lie over them, and last the
// handlers, which need both to exist.
void OptionsScreen::addActions() {
    const auto action = [this](int row, const char* name, const char* icon, const char* caption,
                               Colour colour) -> Button& {
        return add<Button>(name, actionRows.cell(row),
                           ButtonLook{.icon = icon, .caption = caption, .colour = colour, .textSize = 19});
    };
    auto& tutorialbt = action(1, "tutorialbt", "book", "How to play", theme::mint);
    auto& databt = action(2, "databt", "upload", "Transfer data", theme::lilac);
    auto& creditsbt = action(3, "creditsbt", "heart", "Credits", theme::lilac);
    auto& titlebt = action(4, "titlebt", "door", "Title screen", theme::lilac);
    auto& resetbt = action(5, "resetbt", "trash", "Start over", theme::pink);

    add<MenuBars>("", Tab::options);
    auto& tutorialgo = add<Tutorial>("tutorialgo");
    auto& transferr = add<UploadPanel>("transferr");
    auto& creditsx = add<Credits>("creditsx");
    auto& resetdata = add<Panel<ConfirmDialog>>(
        "resetdata",
        Question{.title = "Start over?",
                 .icon = "warning",
                 .text = "All your characters, scenes, prizes, friends and gems will be gone for good.",
                 .yes = "Erase it all",
                 .no = "Keep my game"},
        [this] { resetGame(); });

    tutorialbt.onPress([&tutorialgo] { tutorialgo.showPage(1); });
    databt.onPress([&transferr] { transferr.stopAt(openFrame); });
    creditsbt.onPress([&creditsx] { creditsx.stopAt(openFrame); });
    resetbt.onPress([&resetdata] { resetdata.open(); });
    titlebt.onPress([this] {
        // Set before the jump, so that the request is already there when the title is entered.
        root.musicplay = MusicRequest::restart;
        root.stopAt("main");
    });
}

void OptionsScreen::Switch::show(bool on, const std::string& text) const {
    toggle->setOn(on);
    word->setText(text);
}

void OptionsScreen::enter() {
    root.mapx = Screen::options;
    // The root stores what is muted, the switches show what is on, so the sense is turned round
    // here.
    const bool music = root.mutemusic == Flag::off;
    const bool effects = root.mutesfx == Flag::off;
    // Any setting but low counts as high, medium among them.
    const bool low = root.lag == GraphicsSetting::low;
    music_.show(music, music ? "ON" : "OFF");
    effects_.show(effects, effects ? "ON" : "OFF");
    quality_.show(!low, low ? "Low" : "High");
    fontoption->showText(fontSample);
}

// `on` is the state being switched to, which is on if the music is muted now. The flag changes
// before playTrack(), so that the track starts with music allowed, and keep asks that the track
// just started be left playing.
void OptionsScreen::switchMusic() {
    const bool on = root.mutemusic == Flag::on;
    // Set whichever way the switch goes, so a track chosen earlier gives way to the home track.
    root.musicchoice = homeTrack;
    root.mutemusic = on ? Flag::off : Flag::on;
    if (on) {
        playTrack(root, homeTrack);
        root.musicplay = MusicRequest::keep;
    } else {
        root.device.sound.stopMusic();
    }
    music_.show(on, on ? "开" : "关");
}

void OptionsScreen::switchEffects() {
    const bool on = root.mutesfx == Flag::on;
    root.mutesfx = on ? Flag::off : Flag::on;
    playClick(root);
    effects_.show(on, on ? "开" : "关");
}

void OptionsScreen::switchQuality() {
    const bool high = root.lag == GraphicsSetting::low;
    // Goes back and forth between low and medium: low makes `high` true and becomes medium, medium
    // makes it false and becomes low. With any other setting a press does nothing.
    if (high || root.lag == GraphicsSetting::medium) {
        root.lag = high ? GraphicsSetting::medium : GraphicsSetting::low;
        // Takes the setting from the root, so it must come after the assignment.
        applyQualityOption(root);
        quality_.show(high, high ? "高" : "低");
    }
}

void OptionsScreen::switchFont() {
    root.o13.toggle();
    // The sample is the same text, shown again so that it appears in the font just chosen.
    fontoption->showText(fontSample);
}

// The saved game must be forgotten before the jump, because "loaddata" loads whatever is there and
// then goes on to the title.
void OptionsScreen::resetGame() {
    root.musicplay = MusicRequest::restart;
    forgetSavedGame(root);
    root.stopAt("loaddata");
}

}  // namespace marovelle
