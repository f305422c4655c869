#pragma once
// The player's account, counters, progress and settings. A carried field is saved and restored, and
// nothing else reads it.

#include "state/counts.h"
#include "state/field.h"

namespace marovelle {

enum class GraphicsSetting { low = 1, medium = 2 };

Defaults counterDefaults();
bool isSavedCounter(int number);

struct ProgressFields : virtual FieldRegistry {
    Field firsttime{this, "firsttime", Flag::off, SaveGroup::progress};    // on: there is a saved game
    Field firsttime2{this, "firsttime2", Flag::off, SaveGroup::progress};  // on: there is a saved skit
    Field tutorial{this, "tutorial", Flag::off, SaveGroup::progress};      // on: done
    Field giftsclaimed{this, "giftsclaimed", 1, SaveGroup::progress};      // above 200: claimed
    Field slot{this, "slot", 1, SaveGroup::progress};
    Field staminax{this, "staminax", 200, SaveGroup::progress};
    Field totalpulls{this, "totalpulls", 0, SaveGroup::progress};
    FieldList highscore{this, "highscore#", highscoreCount, 0, SaveGroup::progress};

    // Derived, by `updatelevel` and the top bar.
    Field levelnum{this, "levelnum", 1};
    Field maxstam{this, "maxstam", 200};

    Field mutemusic{this, "mutemusic", Flag::off, SaveGroup::progress};
    Field mutesfx{this, "mutesfx", Flag::off, SaveGroup::progress};
    Field lag{this, "lag", GraphicsSetting::medium, SaveGroup::progress};

    // The number and the two ids are drawn when a game is loaded.
    Field accountx{this, "accountx", {}, SaveGroup::progress};
    Field friendid{this, "friendid", {}, SaveGroup::progress};
    Field secretid{this, "secretid", {}, SaveGroup::secrets};
    Field passx{this, "passx", "", SaveGroup::secrets};

    // The counters. Those without a member of their own are carried, or only travel in the transfer.
    FieldList o{this, "o#", counterCount, counterDefaults(), SaveGroup::progress, isSavedCounter};
    Value& o1 = o[1];    // gems
    Value& o7 = o[7];    // ticks played
    Value& o8 = o[8];    // 2 once the reward for rating is paid, else 0
    Value& o13 = o[13];  // font option, 1 or 2; 0 until the title has been shown
    Value& o14 = o[14];  // bad-word strikes
    Value& o15 = o[15];  // ticks of ban left
    Value& o16 = o[16];  // bans so far
    Value& o21 = o[21];  // account uploads started

    // Carried.
    Field myprofile{this, "myprofile", "Welcome to my profile", SaveGroup::progress};
    Field myname{this, "myname", "Name", SaveGroup::progress};
    Field myemote{this, "myemote", 0, SaveGroup::progress};
    Field channel{this, "channel", 1, SaveGroup::progress};
    Field scenepick{this, "scenepick", 1, SaveGroup::progress};
    Field sceneamount{this, "sceneamount", 1, SaveGroup::progress};
    Field saveslot1{this, "saveslot1", {}, SaveGroup::progress};
    Field fsmall{this, "fsmall", "", SaveGroup::progress};
    Field hax{this, "hax", 0, SaveGroup::progress};
};

}  // namespace marovelle
