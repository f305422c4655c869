#pragma once
// The studio, where the player stages characters and props on a background. It edits the live scene in place
// and stores none of it: the home screen does that on the way out.

#include "studio/chat_panel.h"
#include "studio/clean_view.h"
#include "studio/move_panel.h"
#include "studio/props_panel.h"
#include "studio/scene_slots.h"
#include "studio/scene_view.h"
#include "studio/sheet.h"
#include "studio/toolbar.h"
#include "widgets/background_picker.h"
#include "widgets/pose_picker.h"
#include "widgets/screen.h"

namespace marovelle {

class StudioScreen final : public ScreenClip, public Studio {
public:
    explicit StudioScreen(Place place);

    void updatescene() override;
    void updatescenechars() override { scene_.updatescenechars(); }
    void deselect() override;
    void showBars(bool shown) override;
    void enterCleanView() override;
    void enterMoveMode() override;
    void poseside() override;
    void exitstudio(StudioExit way) override;
    BubbleRuler& ruler() override { return scene_.chattest; }
    void leaveForBan() override { exitstudio(StudioExit::home); }

protected:
    void enter() override;

private:
    std::reference_wrapper<Studio> studio() { return *this; }
    PoseChoice poseChoice();
    BackgroundChoice backgroundChoice();
    void fillTopBar();
    void openOnly(Clip& panel);
    void openProps();
    void closePosePicker();
    void leaveCleanView();

    SceneView& scene_ = add<SceneView>("");
    TapArea& groundtouch = add<TapArea>("groundtouch", stageRect);
    Clip& topscene = add("topscene");
    Toolbar& botx = add<Toolbar>("botx", *this);
    Panel<PropsPanel>& propsgo;
    Panel<PosePicker>& posesgo;
    Panel<MovePanel>& editmodego;
    Panel<Sheet<ChatPanel>>& chatscenego;
    Panel<Sheet<BackgroundPicker>>& bgscenego;
    Panel<Sheet<SceneSlots>>& savesgo;
    Fade& fakefadex = add<Fade>("fakefadex");
    Panel<CleanView>& scenehider;
    Clip& topblack = add("topblack");
};

// Refreshes the studio if that is the screen on show.
void updatescene(GameRoot& root);

}  // namespace marovelle
