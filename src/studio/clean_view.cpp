/*
 * Plays 72 frames, of which the last twelve fade the button out; a press on the stage starts again
 * from frame 1, where the button is opaque.
 */
#include "studio/clean_view.h"

#include "widgets/button.h"

namespace marovelle {
namespace {

constexpr int fadeStart = 60;
constexpr int fadeEnd = 72;

}  // namespace

CleanView::CleanView(Place place, Action leave) : Animation(std::move(place), fadeEnd) {
    auto& hiderbt =
        add<Button>("hiderbt", Rect{742, 6, 100, 38}, ButtonLook{"back", "Back"}, std::move(leave));
    animate([&hiderbt](int frame) { hiderbt.setAlpha(1 - progress(frame, fadeStart, fadeEnd)); });
    restOn(fadeEnd);
    onStage(Event::press, [this] { playFrom(1); });
    play();
}

}  // namespace marovelle
