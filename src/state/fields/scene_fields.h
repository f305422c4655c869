/*
 * Declares the studio's live scene and, beside it, the saved copies of that scene. The live fields
 * belong to SaveGroup::progress, so `savex` writes them together with the account, while the
 * copies belong to SaveGroup::scenes and go out with `savescene`. Each copy made by `savedCopies`
 * takes its size and defaults from the live list it mirrors, which keeps the two in the same
 * shape. Nothing here moves values between the live scene and a copy.
 */
#pragma once
// The scene that the studio shows, and the nine saved copies of it.

#include "state/counts.h"
#include "state/field.h"

namespace marovelle {

// The virtual base lets `GameRoot` hold one registry for this struct and the others that inherit
// it virtually. With a plain base each would bring a registry of its own.
struct SceneFields : virtual FieldRegistry {
    Field scenebg{this, "scenebg", 1, SaveGroup::progress};
    Field sceneselectchar{this, "sceneselectchar", 0, SaveGroup::progress};  // 0 is nobody
    Field sceneportalpick{this, "sceneportalpick", 0, SaveGroup::progress};  // carried

    FieldList scenechar{this, "scenechar#", positionCount, Flag::off, SaveGroup::progress};  // on: present
    FieldList xpos{
        this, "xpos#", positionCount, {80, 180, 280, 380, 480, 580, 680, 780}, SaveGroup::progress};
    FieldList ypos{this, "ypos#", positionCount, {414, 436}, SaveGroup::progress};
    FieldList sceneheight{this, "sceneheight#", positionCount, 1, SaveGroup::progress};
    FieldList scenerotation{this, "scenerotation#", positionCount, 1, SaveGroup::progress};
    FieldList sceneflip{this, "sceneflip#", positionCount, Flag::off, SaveGroup::progress};
    FieldList scenechat{this, "scenechat#", positionCount, "", SaveGroup::progress};
    FieldList scenehidechat{this, "scenehidechat#", positionCount, 1, SaveGroup::progress};
    FieldList scenebubble{this, "scenebubble#", positionCount, 1, SaveGroup::progress};
    FieldList scenebubblecolor{this, "scenebubblecolor#", positionCount, 25, SaveGroup::progress};
    FieldList scenetextcolor{this, "scenetextcolor#", positionCount, 29, SaveGroup::progress};
    FieldList sceneemote{this, "sceneemote#", positionCount, 2, SaveGroup::progress};  // 2 is none

    // Without an index the prop being edited; with one, that prop's picture, or 0 if it is free.
    FieldAndList proppick{this, "proppick", propCount, 0, SaveGroup::progress};
    FieldList propon{this, "propon#", propCount, 0, SaveGroup::progress};  // 0, or its own number
    // The spacing of these defaults narrows: steps of 100 from 50 to 550, then steps of 50 up to
    // 750.
    FieldList propxpos{
        this, "propxpos#", propCount, {50, 150, 250, 350, 450, 550, 600, 650, 700, 750}, SaveGroup::progress};
    FieldList propypos{this, "propypos#", propCount, {413, 435}, SaveGroup::progress};
    FieldList propflip{this, "propflip#", propCount, Flag::off, SaveGroup::progress};
    FieldList propheight{this, "propheight#", propCount, 1, SaveGroup::progress};

    // The saved scenes: `scenebgx[scene]`, `xposx(position, scene)`, `proponx(prop, scene)`.
    FieldList scenebgx{this, "scenebgx#", savedSceneCount, 1, SaveGroup::scenes};
    // Has no live list in this struct to follow, so its size and default are written out here.
    FieldGrid stancex{this, "stance#x#", {positionCount, savedSceneCount}, 1, SaveGroup::scenes};
    // The live lists must stand above this line. Members are initialised in the order of their
    // declaration, and `savedCopies` reads the size and defaults of its argument at once, so a
    // copy moved above its live list would read an object that is not constructed yet.
    FieldGrid scenecharx = savedCopies("scenechar#x#", scenechar);
    FieldGrid xposx = savedCopies("xpos#x#", xpos);
    FieldGrid yposx = savedCopies("ypos#x#", ypos);
    FieldGrid sceneheightx = savedCopies("sceneheight#x#", sceneheight);
    FieldGrid scenerotationx = savedCopies("scenerotation#x#", scenerotation);
    FieldGrid sceneflipx = savedCopies("sceneflip#x#", sceneflip);
    FieldGrid scenechatx = savedCopies("scenechat#x#", scenechat);
    FieldGrid scenehidechatx = savedCopies("scenehidechat#x#", scenehidechat);
    FieldGrid scenebubblex = savedCopies("scenebubble#x#", scenebubble);
    FieldGrid scenebubblecolorx = savedCopies("scenebubblecolor#x#", scenebubblecolor);
    FieldGrid scenetextcolorx = savedCopies("scenetextcolor#x#", scenetextcolor);
    FieldGrid sceneemotex = savedCopies("sceneemote#x#", sceneemote);
    // Takes the list half alone, so the prop being edited is not part of a saved scene.
    FieldGrid proppickx = savedCopies("proppick#x#", proppick.list);
    FieldGrid proponx = savedCopies("propon#x#", propon);
    FieldGrid propxposx = savedCopies("propxpos#x#", propxpos);
    FieldGrid propyposx = savedCopies("propypos#x#", propypos);
    FieldGrid propflipx = savedCopies("propflip#x#", propflip);
    FieldGrid propheightx = savedCopies("propheight#x#", propheight);

private:
    // The index of the live list comes first and the scene second. A new default or size in a live
    // list reaches its copies through here without a second edit.
    FieldGrid savedCopies(std::string_view pattern, const FieldList& live) {
        return {this, pattern, {live.size(), savedSceneCount}, live.defaults(), SaveGroup::scenes};
    }
};

}  // namespace marovelle
