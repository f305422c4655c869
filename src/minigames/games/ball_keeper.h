#pragma once
// Game 6. Bobbin the turtle swims after the player's finger and bounces six balls off her shell; each one
// that sinks costs a life and drops again.

#include "minigames/feedback.h"
#include "minigames/run_screen.h"
#include "minigames/runner.h"
#include "stage/family.h"

namespace marovelle {

class BallKeeper : public RunScreen {
public:
    explicit BallKeeper(Place place);

protected:
    void setUp() override;
    void tick() override;

private:
    int fallSpeed() const;
    void waitToDrop(int number);
    void rebound(int number);
    void moveBall(int number);

    Runner& keeper;
    Picture& turtle_;
    Burst& sploosh;
    Family<Tumbler> ballx;
    Picture& surf_;
    Burst& splash_;
    Zone& hitleft;
    Zone& hitright;
    Zone& hittop;
};

}  // namespace marovelle
