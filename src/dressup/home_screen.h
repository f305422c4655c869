/*
 * Builds the home screen out of named children, which the members create in the order they are
 * declared. The names matter as much as the references, because other code reaches these children
 * by name: the profile page opens `importx`, `exportx` and `myprogo` and hides `otherbts`, a
 * part's arrows look for `letgo`, and the item chooser is found by way of `custombox`.
 */
#pragma once
// The dress-up home screen, and the hub that other screens pass through on their way elsewhere.

#include "dressup/close_up.h"
#include "dressup/code_sheet.h"
#include "dressup/colour_box.h"
#include "dressup/custom_panel.h"
#include "dressup/extra_buttons.h"
#include "dressup/profile_card.h"
#include "dressup/right_bar.h"
#include "dressup/slot_bar.h"
#include "dressup/stepping.h"
#include "shell/home_overlays.h"
#include "shell/menu_bars.h"
#include "transfer/export_panel.h"
#include "transfer/import_dialog.h"
#include "widgets/background_picker.h"
#include "widgets/screen.h"

namespace marovelle {

class HomeScreen : public ScreenClip {
public:
    explicit HomeScreen(Place place);

protected:
    void enter() override;

private:
    BackgroundChoice slotBackground();
    void resetView();
    void editStudioCharacter();
    void followReturnRoute();

    Backdrop& skitback = add<Backdrop>("skitback");
    Clip& holder_ = add("char");
    SlotBar& leftbar = add<SlotBar>("leftbar");
    ExtraButtons& otherbts = add<ExtraButtons>("otherbts");
    RightBar& rightbar = add<RightBar>("rightbar");
    MenuBars& bars_ = add<MenuBars>("", Tab::home);
    CustomPanel& custombox = add<CustomPanel>("custombox");
    ColourBox& colorbox = add<ColourBox>("colorbox");
    HoldCatcher& letgo = add<HoldCatcher>("letgo");
    // slotBackground() runs while the members are still being set up, so it must not use the ones
    // declared from here down.
    Panel<BackgroundPicker>& bgscenego = add<Panel<BackgroundPicker>>("bgscenego", slotBackground());
    Panel<CodeSheet>& numshow = add<Panel<CodeSheet>>("numshow");
    Panel<ProfileCard>& myprogo = add<Panel<ProfileCard>>("myprogo");
    ViewCatcher& letgo2 = add<ViewCatcher>("letgo2");
    Panel<LayerButton>& faceopen = add<Panel<LayerButton>>("faceopen");
    // custombox is declared above, so the reference is bound before this callback can run.
    Panel<ImportDialog>& importx = add<Panel<ImportDialog>>("importx", [this] { custombox.updatex(); });
    ExportPanel& exportx = add<ExportPanel>("exportx");
    HomeOverlays& overlays_ = add<HomeOverlays>("");
};

}  // namespace marovelle
