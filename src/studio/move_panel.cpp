/*
 * Lays out a strip whose buttons act on the character that root.sceneselectchar names at the
 * moment of the press. A flip or a new size is written to root first and then shown by
 * updatescene(). Done brings the bars back and stops the parent at its closed frame.
 */
#include "studio/move_panel.h"

#include "studio/scale_steps.h"
#include "widgets/panel.h"

namespace marovelle {

MovePanel::MovePanel(Place place, Studio& studio) : GameClip(std::move(place)) {
    constexpr Rect strip{150, 444, 550, 52};
    constexpr double top = strip.y + 6;
    constexpr double height = 39;
    add<Shape>("", theme::card(strip, theme::plum.faded(0.92), 16));
    constexpr Point badge{strip.x + 26, strip.centre().y};
    add<Shape>("", theme::well(Rect::around(badge, {36, 36}), theme::sun, 18));
    add<Picture>("", "icon/move", badge, 0.9);
    add<TextField>("", Rect{strip.x + 54, top, 124, height}, theme::paragraph(14, Align::start, theme::white),
                   "Tap where they should stand");
    add<Button>("flipbt", Rect{strip.x + 184, top, 92, height}, ButtonLook{"flip", "Flip"}, [this, &studio] {
        root.sceneflip[root.sceneselectchar].toggle();
        studio.updatescene();
    });
    // The handler reaches the stepper through size_, which is set by the time a press can come.
    size_ = &add<Stepper>("", Rect{strip.x + 284, top, 150, height}, StepperLook{"downbt", "scalez", "upbt"},
                          [this, &studio](int step) {
                              stepScale(root.sceneheight[root.sceneselectchar], step);
                              studio.updatescene();
                              size_->showScale(root.sceneheight[root.sceneselectchar]);
                          });
    // The handler sets the label only after a step, so the starting size is shown here.
    size_->showScale(root.sceneheight[root.sceneselectchar]);
    // Ends at 442 + 100 = 542 of the strip's 550.
    add<Button>("closebt", Rect{strip.x + 442, top, 100, height},
                ButtonLook{"check", "Done", theme::mint, Click::close}, [this, &studio] {
                    studio.showBars(true);
                    parent()->stopAt(closedFrame);
                });
}

}  // namespace marovelle
