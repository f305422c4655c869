#pragma once
// Game 4. In each wave five notes slide along Grellow the frog's stave, one after the other, and the player
// strikes the drum as each passes its spot.

#include "minigames/feedback.h"
#include "minigames/games/graded_note.h"
#include "minigames/mascots.h"
#include "minigames/run_screen.h"

namespace marovelle {

class NoteTiming : public RunScreen {
public:
    explicit NoteTiming(Place place);

protected:
    void setUp() override;
    void tick() override;

private:
    // What `startgame` holds after `Run::running`, which begins every wave.
    enum class Wave { leadIn = 3, playing };

    void addDrum();
    void beginWave();
    void slideNote(int number);
    void endNote(int number, int zone);

    Performer& grellow_;
    TextField& wavex;
    Flourish& refreshx;
    Family<Sprite> hitspot;
    Family<GradedNote> hitnote;
    Family<Verdict> perfect;
};

}  // namespace marovelle
