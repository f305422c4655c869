#pragma once
// What the studio's bars and panels ask of the screen that holds them.

#include "widgets/speech_bubble.h"

namespace marovelle {

class Studio {
public:
    // Brings the toolbar and the pose picker up to date with the selection, then redraws the scene.
    virtual void updatescene() = 0;

    // Only redraws the scene.
    virtual void updatescenechars() = 0;

    // Selects nobody, and refreshes.
    virtual void deselect() = 0;

    virtual void showBars(bool shown) = 0;
    virtual void enterCleanView() = 0;
    virtual void enterMoveMode() = 0;

    // Opens the pose picker, or moves it, on the side away from the selected character.
    virtual void poseside() = 0;

    virtual void exitstudio(StudioExit way) = 0;
    virtual BubbleRuler& ruler() = 0;

protected:
    ~Studio() = default;
};

}  // namespace marovelle
