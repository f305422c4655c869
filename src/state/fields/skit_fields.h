/*
 * Holds a skit in three layers. The fields in SaveGroup::skit are the skit itself, which `savex2`
 * writes and `loadSkit` resets and then restores. The lists and grids that begin with `oldskit`
 * repeat its per-part fields as a working copy, and the lists by side describe the one part being
 * played. Neither of these two layers has a save group, so their contents do not outlive the run.
 */
#pragma once
// The one skit, the part that is being played, and the state of the skit maker.

#include "state/counts.h"
#include "state/field.h"

namespace marovelle {

struct SkitFields : virtual FieldRegistry {
    // The shape shared by the grids below: sides by parts. Being a static constant, it is ready
    // before any member is initialised, wherever it stands in the struct.
    static constexpr FieldFamily::Range speakers{skitSideCount, skitPartCount};

    // Starts at the full length of the part lists, so a blank skit uses them all.
    Field maxpartsm{this, "maxpartsm", skitPartCount, SaveGroup::skit};
    Field skittitlem{this, "skittitlem", "Skit Title", SaveGroup::skit};
    Field skitmusicm{this, "skitmusicm", 2, SaveGroup::skit};
    // The name reads the other way round: `Flag::off`, the default, leaves the name tags visible.
    Field skitnameshowm{this, "skitnameshowm", Flag::off, SaveGroup::skit};  // on: name tags hidden

    // The parts: `skitbgm[part]`, `skitposem(side, part)`. A 0 is no layout, nobody, or the speaker's own
    // face.
    FieldList skitscenem{this, "skitscenem#", skitPartCount, 0, SaveGroup::skit};
    FieldList skitbgm{this, "skitbgm#", skitPartCount, 1, SaveGroup::skit};
    // The side is the first index and the part the second: `skitcharm(2, 5)` is the speaker on
    // side 2 of part 5.
    FieldGrid skitcharm{this, "skitchar#m#", speakers, 0, SaveGroup::skit};
    FieldGrid skitchatm{this, "skitchat#m#", speakers, "", SaveGroup::skit};
    FieldGrid skittalkm{this, "skittalk#m#", speakers, 1, SaveGroup::skit};
    FieldGrid skitflipm{this, "skitflip#m#", speakers, Flag::off, SaveGroup::skit};
    FieldGrid skitposem{this, "skitpose#m#", speakers, 1, SaveGroup::skit};
    FieldGrid skiteyesm{this, "skiteyes#m#", speakers, 0, SaveGroup::skit};
    FieldGrid skiteyebrowsm{this, "skiteyebrows#m#", speakers, 0, SaveGroup::skit};
    FieldGrid skitmouthm{this, "skitmouth#m#", speakers, 0, SaveGroup::skit};
    FieldGrid skitblushm{this, "skitblush#m#", speakers, 0, SaveGroup::skit};
    FieldGrid skitwinkm{this, "skitwink#m#", speakers, 0, SaveGroup::skit};
    FieldGrid skitcamm{this, "skitcam#m#", speakers, Flag::off, SaveGroup::skit};
    FieldGrid skithighm{this, "skithigh#m#", speakers, Flag::off, SaveGroup::skit};
    // The defaults 29, 25 and 2 of this and the next two grids match those of `scenetextcolor`,
    // `scenebubblecolor` and `sceneemote` in the studio's scene.
    FieldGrid skittextcolorm{this, "skittextcolor#m#", speakers, 29, SaveGroup::skit};
    FieldGrid skitbubblecolorm{this, "skitbubblecolor#m#", speakers, 25, SaveGroup::skit};
    FieldGrid skitemotem{this, "skitemote#m#", speakers, 2, SaveGroup::skit};

    // The editor's copy of the parts, from which it inserts one.
    FieldList oldskitscenem{this, "oldskitscenem#", skitPartCount};
    FieldList oldskitbgm{this, "oldskitbgm#", skitPartCount};
    // Each of these grids has the shape of its namesake without `old`, so one pair of side and
    // part addresses both. A field added to the parts above needs a twin here to belong to the
    // copy.
    FieldGrid oldskitcharm{this, "oldskitchar#m#", speakers};
    FieldGrid oldskitchatm{this, "oldskitchat#m#", speakers};
    FieldGrid oldskittalkm{this, "oldskittalk#m#", speakers};
    FieldGrid oldskitflipm{this, "oldskitflip#m#", speakers};
    FieldGrid oldskitposem{this, "oldskitpose#m#", speakers};
    FieldGrid oldskiteyesm{this, "oldskiteyes#m#", speakers};
    FieldGrid oldskiteyebrowsm{this, "oldskiteyebrows#m#", speakers};
    FieldGrid oldskitmouthm{this, "oldskitmouth#m#", speakers};
    FieldGrid oldskitblushm{this, "oldskitblush#m#", speakers};
    FieldGrid oldskitwinkm{this, "oldskitwink#m#", speakers};
    FieldGrid oldskitcamm{this, "oldskitcam#m#", speakers};
    FieldGrid oldskithighm{this, "oldskithigh#m#", speakers};
    FieldGrid oldskittextcolorm{this, "oldskittextcolor#m#", speakers};
    FieldGrid oldskitbubblecolorm{this, "oldskitbubblecolor#m#", speakers};
    FieldGrid oldskitemotem{this, "oldskitemote#m#", speakers};

    // The part that is being played, by side.
    Field part{this, "part", 1};
    Field skitscene{this, "skitscene", 1};
    Field skitbg{this, "skitbg", 1};
    // Starts with speakers 1 and 2, whereas a blank part in `skitcharm` starts with 0, which is
    // nobody.
    FieldList skitchar{this, "skitchar#", skitSideCount, {1, 2}};
    FieldList skitchat{this, "skitchat#", skitSideCount, ""};
    FieldList talk{this, "talk#", skitSideCount, 0};
    FieldList flip{this, "flip#", skitSideCount, Flag::off};
    FieldList spose{this, "spose#", skitSideCount, 1};
    // The face fields start at 1 here and at 0 in the saved parts, where 0 stands for the
    // speaker's own face. The two sets of defaults are therefore not interchangeable.
    FieldList seyes{this, "seyes#", skitSideCount, 1};
    FieldList seyebrows{this, "seyebrows#", skitSideCount, 1};
    FieldList smouth{this, "smouth#", skitSideCount, 1};
    FieldList sblush{this, "sblush#", skitSideCount, 1};
    FieldList swink{this, "swink#", skitSideCount};
    FieldList scam{this, "scam#", skitSideCount};
    FieldList shigh{this, "shigh#", skitSideCount};
    FieldList stextcolor{this, "stextcolor#", skitSideCount};
    FieldList sbubblecolor{this, "sbubblecolor#", skitSideCount};
    FieldList semote{this, "semote#", skitSideCount};
    FieldList skitscaler{this, "skitscaler#", skitSideCount};
    // A single value, one letter apart from the list `oldskitscenem`, which holds one value for
    // each part.
    Field oldskitscene{this, "oldskitscene"};

    // Outside the skit's save group, so `loadSkit` sets it back to 1 itself.
    Field skitpagem{this, "skitpagem", 1};
    Field makerexplain{this, "makerexplain", Flag::off};  // on: the player has been explained
    Field skittutorial{this, "skittutorial", Flag::off};
    Field gotitle{this, "gotitle", Flag::off};
    Field gopart{this, "gopart", 1};
};

}  // namespace marovelle
