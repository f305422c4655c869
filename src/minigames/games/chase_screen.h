#pragma once
// What the catch game and the duck dodge share: a figure on the ground that runs to wherever the player
// taps, under things that fall from above the stage to well below it.

#include "minigames/feedback.h"
#include "minigames/mascots.h"
#include "minigames/run_screen.h"
#include "minigames/runner.h"

namespace marovelle {

class ChaseScreen : public RunScreen {
protected:
    // What `charani` and `still` hold.
    enum class Legs { standing = 1, running };

    static constexpr double groundY = 476;
    static constexpr double returnY = -140;
    static constexpr double goneY = 650;

    // The figure and the body inside it go by the same name.
    ChaseScreen(Place place, const RunRules& rules, const std::string& figureName, const Walker::Build& build,
                const Rect& hitBox);

    void setUp() override;

    // The player has tapped and the figure is on its way: sets `v` and the figure's gait.
    virtual void setOff();
    virtual void arrive();

    void startRunning();

    // Like `gameOver`, and the figure stands where it is.
    void endChase(Face face);

    TapMarker& marker;
    Runner& figure;
    Walker& body;
};

}  // namespace marovelle
