#pragma once
// Plays the skit like the pages of a comic: one part at a time and only forward. It changes nothing of the
// skit, and its music plays on into the skit maker.

#include "skit/cast.h"
#include "skit/title_card.h"
#include "widgets/backdrop.h"
#include "widgets/screen.h"

namespace marovelle {

class PlayerScreen : public ScreenClip {
public:
    explicit PlayerScreen(Place place);

    void resumeMusic() override;

protected:
    void enter() override;

private:
    void updatemakerskit();
    void showNextPart();
    void leave();

    BubbleRuler& chattest = add<BubbleRuler>("chattest");
    Backdrop& skitback = add<Backdrop>("skitback");
    Cast& chars = add<Cast>("chars", chattest);
    TitleCard& titlescreengo = add<TitleCard>("titlescreengo");
    Clip& makergo = add("makergo");
    Clip& explain;
};

}  // namespace marovelle
