/*
 * Builds the whole game under one root in a single stage.run(): first the saved state's defaults,
 * then the screens, then the dialogs and effects they share. What lies over the screens is added
 * after them.
 */
#include "app/game.h"

#include "app/lifecycle.h"
#include "app/ripple.h"
#include "app/screens.h"
#include "shell/free_gems.h"
#include "stage/stage.h"
#include "state/defaults.h"
#include "widgets/confirm_dialog.h"
#include "widgets/fade.h"

namespace marovelle {

GameRoot& launchGame(Stage& stage) {
    auto& root = stage.makeRoot<GameRoot>();
    stage.run([&] {
        bootDefaults(root);
        placeScreens(root);
        root.add<Panel<ConfirmDialog>>(
            "studioban",
            Question{.title = "Time for a break",
                     .icon = "warning",
                     .text = "Too many unkind words were typed, so the studio and the skit maker "
                             "are closed for a little while.",
                     .yes = "OK",
                     .no = ""});
        root.add<FreeGems>(FreeGems::instanceName);
        root.add<Fade>("fademe");
        // Its activate handler looks FreeGems up through the root, so the root must have one.
        watchLifecycle(root);
        root.add<Ripple>("gocir");
    });
    return root;
}

}  // namespace marovelle
