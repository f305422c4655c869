/*
 * Finds the current screen as the root's child without a name, and holds the default music of a
 * screen along with the helpers for quality and fade.
 */
#include "widgets/screen.h"

#include "stage/stage.h"
#include "widgets/sounds.h"

namespace marovelle {

void ScreenClip::resumeMusic() {
    playTrack(root, root.musicchoice.integer());
}

ScreenClip* currentScreen(const GameRoot& root) {
    return root.find<ScreenClip>("");
}

void applyQualityOption(GameRoot& root) {
    // Any value but `low` gives medium quality.
    root.stage().setQuality(root.lag == GraphicsSetting::low ? Quality::low : Quality::medium);
}

void playScreenFade(GameRoot& root) {
    if (Clip* fademe = root.find("fademe")) {
        fademe->playFrom(2);
    }
}

}  // namespace marovelle
