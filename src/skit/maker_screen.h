#pragma once
// The skit maker, where the one skit is written. The way in from home leads through `gotomaker`; the way back
// from the player does not, so unsaved work survives a play.

#include "skit/editor.h"
#include "skit/skit_help.h"
#include "widgets/screen.h"

namespace marovelle {

// Reads the saved skit and goes on to the skit maker.
void gotomaker(GameRoot& root);

class MakerScreen : public ScreenClip {
public:
    explicit MakerScreen(Place place);

    void leaveForBan() override { leaveSkitMaker(root); }
    void resumeMusic() override;

protected:
    void enter() override;

private:
    Panel<SkitHelp>* skittutorialgo = nullptr;
};

}  // namespace marovelle
