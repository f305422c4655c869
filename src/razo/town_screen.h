#pragma once
// Razo mode: the player's character walks the town from portal to portal and meets the people who live
// there. The arrival, three ticks after the entry, and every change of location belong to this screen, so
// leaving it cancels them.

#include "presets/presets.h"
#include "razo/curtain.h"
#include "razo/location_view.h"
#include "razo/npc_chat.h"
#include "razo/status_list.h"
#include "razo/townsperson.h"
#include "razo/travel_map.h"
#include "shell/top_bar.h"
#include "widgets/screen.h"

namespace marovelle {

class TownScreen final : public ScreenClip, public NpcFigures {
public:
    explicit TownScreen(Place place);

    void updatenpcs() override;

protected:
    void enter() override;

private:
    void npcloop();
    void buildRoster();
    void showLocation();

    void movement();
    void face(Facing facing);
    void placePlayer();

    void takePortal(int number);
    Travel travel();
    void changemap();
    void entermap();
    void hideportals();
    void changemusic();

    void talkTo(int place);
    void showStreet(bool shown);

    bool arrived_ = false;

    LocationView& box;
    TapArea& walkbox;
    Family<TapArea> portalButtons_;
    Family<Clip> spawn;
    Family<Townsperson> npc;
    Clip& player_;
    TopBar& topbar;
    Button& travelbt;
    Clip& lifebts;
    Panel<NpcChat>& npcchatgo;
    Panel<StatusList>& statusgo;
    Panel<TravelMap>& travelopen;
    Curtain& trans;
    Curtain& fademe2;
};

// Leaves the town for the home screen, whose entry saves. Does nothing on any other screen.
void exitlife(GameRoot& root);

}  // namespace marovelle
