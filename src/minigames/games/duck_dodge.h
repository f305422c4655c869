#pragma once
// Game 3. Pudding the kitten dodges a rain of rubber ducks. Each duck that falls by is a point, and a quick
// second tap makes a dash that no duck can hit.

#include "minigames/games/chase_screen.h"
#include "stage/family.h"

namespace marovelle {

class DuckDodge : public ChaseScreen {
public:
    explicit DuckDodge(Place place);

protected:
    void setUp() override;
    void tick() override;
    void setOff() override;
    void arrive() override;

private:
    enum class Dash { none = 1, underWay = 3 };

    void tickDash();
    void dropDuck(int number);

    Family<Tumbler> duckx;
};

}  // namespace marovelle
