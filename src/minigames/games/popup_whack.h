#pragma once
// Game 8. Five rabbits take turns popping out of ten holes. A tap on one scores; a tap on an empty hole, or a
// rabbit that gets away, costs a life.

#include "minigames/games/burrow.h"
#include "minigames/run_screen.h"
#include "stage/family.h"

namespace marovelle {

class PopupWhack : public RunScreen {
public:
    explicit PopupWhack(Place place);

protected:
    void setUp() override;
    void tick() override;

private:
    void playHole(int hole);
    void pop(int hole);
    void catchRabbit(int hole);
    void fail(int hole, const char* label, int shortestWait);
    void empty(int hole, int shortestWait);

    Family<Burrow> bunny;
};

}  // namespace marovelle
