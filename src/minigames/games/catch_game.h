#pragma once
// Game 2. Orrick the red panda runs under falling fruit with his basket; every fruit that he misses costs a
// life.

#include "minigames/games/chase_screen.h"
#include "stage/family.h"

namespace marovelle {

class CatchGame : public ChaseScreen {
public:
    explicit CatchGame(Place place);

protected:
    void setUp() override;
    void tick() override;

private:
    void releaseFruit();
    void dropFruit(int number);
    void putBack(int number, double y);
    void celebrateCatch();

    Clip& sunx;
    Family<Tumbler> nugget;
    Burst& sparkle_;
};

}  // namespace marovelle
