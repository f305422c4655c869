#pragma once
// The view state that the home screen and its panels share. The defaults are what entering the screen
// sets, so it can `reset` them.

#include "state/character.h"
#include "state/field.h"

namespace marovelle {

enum class CustomPage { closed = 1, presets, body, hairstyle, face, clothes, other, weapon, profile };
enum class HomeLayout { normal = 1, codeSheet, closeUp = 4, secondCloseUp, slotList, profileCard };

// One past the last swatch of each palette.
constexpr int noSwatch = 121;
constexpr int noSkinSwatch = 51;

struct DressupFields : virtual FieldRegistry {
    DressupFields();

    Field custompage{this, "custompage", CustomPage::closed};
    Field numopen{this, "numopen", HomeLayout::normal};
    Field zoomin{this, "zoomin", 1};
    Field startscalex{this, "startscalex", 1};
    Field startscaley{this, "startscaley", 1};
    Field hideall{this, "hideall", Flag::off};
    Field openthing{this, "openthing", Flag::off};  // on: the pose picker is open
    Field dontbedumb{this, "dontbedumb",
                     Flag::off};  // on: layers of the close-up were changed, so it is not redrawn
    Field mememode{this, "mememode", Flag::off};  // on: the head and chin panel shows
    Field openinfo{this, "openinfo", 1};
    Field pagepose{this, "pagepose", 1};

    // The slot bar.
    Field leftamount{this, "leftamount", 8};      // how many of its cells are redrawn
    Field selecton{this, "selecton", Flag::off};  // on: taps swap slots
    Field firstpick{this, "firstpick", 0};
    Field secondpick{this, "secondpick", 0};

    // The step arrows.
    Field holddown{this, "holddown", 1};  // 1 none; 2k steps part k back and 2k + 1 forward
    Field holdtimer{this, "holdtimer", 0};
    Field maxholdtimer{this, "maxholdtimer", 4};

    // The item grid.
    Field opencustompage{this, "opencustompage", 1};
    Field opencustompageon{this, "opencustompageon", 1};
    Field openmaxpages{this, "openmaxpages", 0};
    Field hairdownpage{this, "hairdownpage", 1};
    Field hairuppage{this, "hairuppage", 1};
    Field pickitem{this, "pickitem", 0};
    Field openaddnum{this, "openaddnum", 0};
    Field maxamount{this, "maxamount", 100};
    Field endamount{this, "endamount", 0};

    // The colour box.
    Field choosecolor{this, "choosecolor", 1};  // 1 closed, else the colour being picked
    Field mousedown{this, "mousedown", Flag::off};

    // For each colour attribute, the swatch last touched (`haircoloron`, `eyecoloralton`).
    Character swatchMarkers;
    void clearSwatchMarkers();

    // The highest number that each part offers.
    Field maxfronthairfemale{this, "maxfronthairfemale", 155};
    Field maxfronthairmale{this, "maxfronthairmale", 309};
    Field maxrearhairfemale{this, "maxrearhairfemale", 127};
    Field maxrearhairmale{this, "maxrearhairmale", 264};
    Field maxbackhair{this, "maxbackhair", 83};
    Field maxponytail{this, "maxponytail", 69};
    Field maxahoge{this, "maxahoge", 47};
    Field maxeyes{this, "maxeyes", 92};
    Field maxeyebrows{this, "maxeyebrows", 61};
    Field maxpupil{this, "maxpupil", 60};
    Field maxmouth{this, "maxmouth", 202};
    Field maxblush{this, "maxblush", 10};
    Field maxglasses{this, "maxglasses", 52};
    Field maxaccessory{this, "maxaccessory", 104};
    Field maxhat{this, "maxhat", 117};
    Field maxother{this, "maxother", 38};
    Field maxshirt{this, "maxshirt", 100};
    Field maxsleeves{this, "maxsleeves", 67};
    Field maxpants{this, "maxpants", 54};
    Field maxbelt{this, "maxbelt", 66};
    Field maxgloves{this, "maxgloves", 36};
    Field maxshoes{this, "maxshoes", 55};
    Field maxcape{this, "maxcape", 40};
    Field maxscarf{this, "maxscarf", 76};
    Field maxwings{this, "maxwings", 31};
    Field maxtail{this, "maxtail", 65};
    Field maxweapon{this, "maxweapon", 188};
    Field maxbackweapon{this, "maxbackweapon", 188};
    Field maxshield{this, "maxshield", 25};
};

}  // namespace marovelle
