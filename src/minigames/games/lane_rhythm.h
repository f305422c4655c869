#pragma once
// Game 7. Notes fall down six lanes, three on each side of Riff the raccoon, and the player taps a lane as
// its note crosses the line. Several fingers can play at once.

#include <vector>

#include "minigames/feedback.h"
#include "minigames/games/graded_note.h"
#include "minigames/mascots.h"
#include "minigames/run_screen.h"

namespace marovelle {

class LaneRhythm : public RunScreen {
public:
    explicit LaneRhythm(Place place);

protected:
    void setUp() override;
    void tick() override;

private:
    struct Lane {
        FieldList& notego;
        Field& notepick;
        Field& notetap;
        Family<GradedNote> note;
        Verdict& perfect;

        // The slot of the falling note nearest the foot of the lane, or 0.
        int lowestSlot() const;
    };

    void addLane(FieldList& notego, Field& notepick, Field& notetap);
    void launchInGroup(int firstLane, Field& timer, Field& pick);
    void playLane(Lane& lane);
    void judge(Lane& lane, int slot);
    void endNote(Lane& lane, int slot, const char* grade, int points);

    Performer& riff_;
    Clip& musicx;
    Zone& hitter;
    std::vector<Lane> lanes_;
};

}  // namespace marovelle
