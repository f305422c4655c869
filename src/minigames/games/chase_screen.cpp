/*
 * Turns taps into runs: a press sets the target, then setOff() sets the gait and speed, and
 * arrive() brings back the standing pose. Both are virtual and are reached from callbacks, so a
 * derived game can put its own gait in their place.
 */
#include "minigames/games/chase_screen.h"

#include "minigames/hurt.h"
#include "widgets/button.h"

namespace marovelle {

ChaseScreen::ChaseScreen(Place place, const RunRules& rules, const std::string& figureName,
                         const Walker::Build& build, const Rect& hitBox)
    : RunScreen(std::move(place), rules),
      marker(field.add<TapMarker>("marker", groundY)),
      figure(field.add<Runner>(figureName, Point{stageRect.centre().x, groundY}, hitBox)),
      body(figure.add<Walker>(figureName, build)) {
    field.add<TapArea>("box", playArea).onPress([this](const EventInfo& tap) {
        if (running()) {
            marker.replayAt({tap.at.x, marker.y()});
            figure.headFor(tap.at.x);
            setOff();
        }
    });
}

void ChaseScreen::setUp() {
    root.charani = Legs::standing;
    root.facetimer = 0;
    resetRecovery(root, figure);
    figure.setUp([this] { arrive(); });
}

// A tap in mid-run leaves the animation going and only renews v; starting it again would make the
// legs jump.
void ChaseScreen::setOff() {
    if (root.charani == Legs::standing) {
        startRunning();
    }
    root.v = root.speed;
}

void ChaseScreen::startRunning() {
    body.playFrom("run");
    root.charani = Legs::running;
}

void ChaseScreen::arrive() {
    body.playFrom("still");
    root.charani = Legs::standing;
}

void ChaseScreen::endChase(Face face) {
    figure.halt();
    body.playFrom("still");
    body.showFace(face);
    gameOver();
}

}  // namespace marovelle
