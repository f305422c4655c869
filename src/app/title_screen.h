#pragma once
// The title: the current character, a prompt to start and a way to restore an account, both behind the terms.
// On a first run it fills the twenty character slots from the presets, one a tick, before it offers to start.

#include "app/terms_panel.h"
#include "transfer/restore_dialog.h"
#include "widgets/fade.h"
#include "widgets/screen.h"

namespace marovelle {

class TitleScreen : public ScreenClip {
public:
    explicit TitleScreen(Place place);

protected:
    void enter() override;

private:
    void resetOtherScreens();
    void newgameloop();
    void loopx();
    void askTermsThen(AfterTerms choice);
    void goOn(AfterTerms choice);

    Picture& scene_;
    Picture& circleb;
    Clip& holder_;
    Picture& logo_;
    Button& touchx;
    Button& restoredatabt;
    Panel<TermsPanel>& termsopen;
    Panel<RestoreDialog>& restorer = add<Panel<RestoreDialog>>("restorer");
    Fade& fadeout;
};

}  // namespace marovelle
