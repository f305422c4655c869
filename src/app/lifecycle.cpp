/*
 * Quiets the game when it goes to the background and restores it on return. Both handlers hang on
 * stage events and read root.mapx to learn which screen is showing, so they work from any screen.
 */
#include "app/lifecycle.h"

#include "shell/free_gems.h"
#include "shell/rating_prompt.h"
#include "widgets/confirm_dialog.h"
#include "widgets/screen.h"

namespace marovelle {
namespace {

// Other screens may have no "char", or one that is not the home figure, hence both tests.
void showHomeFigure(GameRoot& root, bool visible) {
    if (Clip* figure = root.find("char"); figure != nullptr && root.mapx == Screen::home) {
        figure->setVisible(visible);
    }
}

void handleDeactivate(GameRoot& root) {
    // The options screen adds this dialog, so elsewhere find() gives null. Closing it keeps an
    // erase question from waiting open on return.
    if (Clip* resetdata = root.find("resetdata")) {
        resetdata->stopAt(closedFrame);
    }
    root.device.sound.stopAll();
    showHomeFigure(root, false);
    root.adloadtimer = 0;
}

void handleActivate(GameRoot& root) {
    applyQualityOption(root);
    ScreenClip* screen = currentScreen(root);
    // During the opening, or with music muted, nothing is resumed and musicplay stays as it was.
    if (screen != nullptr && root.mapx != Screen::boot && root.mutemusic == Flag::off) {
        screen->resumeMusic();
        root.musicplay = root.mapx == Screen::prizeMachine ? MusicRequest::restart : MusicRequest::keep;
    }
    showHomeFigure(root, true);
    payRatingReward(root);
    FreeGems::of(root).hideSpinner();
}

}  // namespace

void watchLifecycle(GameRoot& root) {
    auto& exitdialog = root.add<Panel<ConfirmDialog>>("exitdialog",
                                                      Question{.title = "Leaving so soon?",
                                                               .icon = "door",
                                                               .text = "Do you want to close Marovelle?",
                                                               .yes = "Leave",
                                                               .no = "Stay"},
                                                      [&root] { root.device.system.quit(); });
    // The dialog belongs to the root, so the reference outlasts this function.
    root.onStage(Event::backKey, [&exitdialog] { exitdialog.open(); });
    root.onStage(Event::deactivate, [&root] { handleDeactivate(root); });
    root.onStage(Event::activate, [&root] { handleActivate(root); });
}

}  // namespace marovelle
