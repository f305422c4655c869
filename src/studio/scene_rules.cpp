/*
 * Applies the studio's edits to the fields of the game root and answers questions about them. The
 * live scene sits in lists indexed by position or place, and a saved scene is the same data in
 * grids with the scene number as second index; one table of pairs drives the copying both ways.
 * For props, `proppick[place]` holds a picture, with 0 for a free place, while `proppick` itself
 * holds the selected place. Redrawing is left to the caller.
 */
#include "studio/scene_rules.h"

#include "prize/item_picture.h"
#include "studio/scale_steps.h"

namespace marovelle {
namespace {

// x follows the tap whatever the size, but y is written only from size 1 up. A size without a
// scale step adds no ground offset.
void standAt(Point tap, Value& x, Value& y, const Value& size) {
    x = tap.x;
    if (size >= 1) {
        const auto step = scaleStepOf(size);
        y = tap.y + (step ? step->groundOffset : 0);
    }
}

// Calls `visit(live, saved)` for every field of a scene.
template <class Visit>
void pairFields(GameRoot& root, int scene, Visit visit) {
    visit(root.scenebg, root.scenebgx[scene]);
    // A field that is not listed here is neither saved nor loaded. `proppick.list` leaves out the
    // selected place, so a selection does not travel with a scene.
    const std::pair<FieldList&, FieldGrid&> families[] = {
        {root.scenechar, root.scenecharx},
        {root.xpos, root.xposx},
        {root.ypos, root.yposx},
        {root.sceneheight, root.sceneheightx},
        {root.scenerotation, root.scenerotationx},
        {root.sceneflip, root.sceneflipx},
        {root.scenechat, root.scenechatx},
        {root.scenehidechat, root.scenehidechatx},
        {root.scenebubble, root.scenebubblex},
        {root.scenebubblecolor, root.scenebubblecolorx},
        {root.scenetextcolor, root.scenetextcolorx},
        {root.sceneemote, root.sceneemotex},
        {root.proppick.list, root.proppickx},
        {root.propon, root.proponx},
        {root.propxpos, root.propxposx},
        {root.propypos, root.propyposx},
        {root.propflip, root.propflipx},
        {root.propheight, root.propheightx},
    };
    for (const auto& [live, saved] : families) {
        for (int number = 1; number <= live.size(); ++number) {
            visit(live[number], saved(number, scene));
        }
    }
    for (int pos = 1; pos <= positionCount; ++pos) {
        visit(root.stance[pos], root.stancex(pos, scene));
    }
}

}  // namespace

bool hidesName(const Value& mode) {
    return mode == Hidden::name || mode == Hidden::both;
}

// Relies on the order of `Hidden`: bubble is 3 and both is 4, so they pass, while name is 2 and
// does not.
bool hidesBubble(const Value& mode) {
    return mode >= Hidden::bubble;
}

// Steps count from 1 and lie 360 / 24 = 15 degrees apart: 1 gives 0, 7 gives 90 and 24 gives 345.
// The division is done first, in whole numbers, so the number of steps must divide 360.
int degreesOf(const Value& rotation) {
    return 360 / rotationSteps * (rotation.integer() - 1);
}

bool hasSelection(const GameRoot& root) {
    return Index(root.sceneselectchar).within(positionCount);
}

void placeAtTap(GameRoot& root, Point tap) {
    if (root.editmode == Flag::on) {
        const Index pos = root.sceneselectchar;
        standAt(tap, root.xpos[pos], root.ypos[pos], root.sceneheight[pos]);
    }
    if (root.editprop == Flag::on) {
        const Index place = root.proppick;
        standAt(tap, root.propxpos[place], root.propypos[place], root.propheight[place]);
    }
}

void resetPlaces(GameRoot& root) {
    root.xpos.reset();
    root.ypos.reset();
    root.sceneheight.reset();
}

bool propUnlocked(const GameRoot& root, int picture) {
    // The picture that comes third after the ordinary props is looked up in `c[3]`; a value of 0
    // already unlocks it, a negative one does not.
    return picture <= propsBeforePrizes || root.c[picture - propsBeforePrizes] >= 0;
}

int placeOfProp(const GameRoot& root, int picture) {
    for (int place = 1; place <= propCount; ++place) {
        // Negative entries are read as 0, so they count as free places too.
        if (std::max(0, root.proppick[place].integer()) == picture) {
            return place;
        }
    }
    return 0;
}

bool chooseProp(GameRoot& root, int picture) {
    const int standing = placeOfProp(root, picture);
    // A picture that already stands in the scene is selected again instead of being added twice.
    // If no place is free either, nothing is changed.
    const int place = standing != 0 ? standing : placeOfProp(root, 0);
    if (place != 0) {
        root.proppick[place] = picture;
        root.propon[place] = place;
        root.proppick = place;
        root.editprop = Flag::on;
    }
    return place != 0;
}

void clearProp(GameRoot& root, Index place) {
    root.proppick[place] = 0;
    root.propon[place] = 0;
    root.propflip[place] = Flag::off;
    root.propheight[place] = 1;
}

void dropPropSelection(GameRoot& root) {
    root.proppick = 0;
    root.editprop = Flag::off;
}

void countProps(GameRoot& root) {
    root.totalprops = 0;
    for (int place = 1; place <= propCount; ++place) {
        root.totalprops += root.proppick[place] >= 1 ? 1 : 0;
    }
}

void copyToSavedScene(GameRoot& root, int scene) {
    pairFields(root, scene, [](const Value& live, Value& saved) { saved = live; });
}

void copyFromSavedScene(GameRoot& root, int scene) {
    pairFields(root, scene, [](Value& live, const Value& saved) { live = saved; });
}

SavedSceneCounts countSavedScene(const GameRoot& root, int scene) {
    SavedSceneCounts counts;
    for (int pos = 1; pos <= positionCount; ++pos) {
        counts.characters += root.scenecharx(pos, scene) == Flag::on ? 1 : 0;
    }
    for (int place = 1; place <= propCount; ++place) {
        counts.props += root.proponx(place, scene) >= 1 ? 1 : 0;
    }
    return counts;
}

bool holdsScene(const GameRoot& root, int scene) {
    constexpr int firstBackground = 1;
    const SavedSceneCounts counts = countSavedScene(root, scene);
    // A scene with nobody in it, no props and background 1 counts as empty, even if other fields
    // such as bubble texts were saved with it.
    return counts.characters > 0 || counts.props > 0 || root.scenebgx[scene] != firstBackground;
}

}  // namespace marovelle
