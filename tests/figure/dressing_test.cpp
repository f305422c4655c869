/*
 * Dresses the fixture's one figure in its different uses (home, town, chat, studio, skit,
 * imported) and reads the result back from its clips. A test writes to `hero` or the root, calls
 * updatechar or one of the dressIn functions, then compares frames, visibility and tints of clips
 * found by dotted path. `hero` is slot 1 of the root, which is why the studio and skit calls that
 * are given only a 1 see the same changes. The figure keeps its state between calls within a test,
 * so the order of the redraws is often the very thing tested.
 */
#include "figure/avatar.h"
#include "figure/figure_test.h"

namespace marovelle {
namespace {

using Dressing = FigureTest;
using enum Attribute;

TEST_F(Dressing, EveryPartReachesItsClipsAndKeepsThemThroughPoses) {
    // Parts whose clips do not follow the general rule, with all their paths separated by spaces.
    // Any other part is looked for by its name, inside the head up to Part::other and directly in
    // the figure after it, so a new part that lives elsewhere needs an entry here.
    const std::map<Part, std::string> elsewhere{
        {Part::backhair, "backhair.backhair.backhair"},
        {Part::ponytail, "backhair.backhair.ponytail"},
        {Part::pupil, "head.head.eyes.eye1.pupil head.head.eyes.eye2.pupil"},
        {Part::shirt, "body.shirt belt.shirt"},
        {Part::sleeves, "shoulder.sleeves backshoulder.sleeves handx.sleeves backhand.sleeves"},
        {Part::pants, "body.pants thigh backthigh foot.pants backfoot.pants"},
        {Part::belt, "belt.belt"},
        {Part::gloves, "handx.glove backhand.glove"},
        {Part::shoes, "foot.shoe backfoot.shoe"},
        {Part::wings, "wings.wing1 wings.wing2"}};
    for (const PartInfo& info : allParts()) {
        const std::string name(info.name);
        const std::string paths = elsewhere.contains(info.part) ? elsewhere.at(info.part)
                                  : info.part <= Part::other    ? "head.head." + name
                                                                : name;
        for (const std::string_view path : words(paths)) {
            SCOPED_TRACE(path);
            // Taking the part off first proves that the later redraw is what puts frame 7 there. A
            // part that is not optional stays shown even at notWorn.
            redrawWith(info.attribute, notWorn);
            EXPECT_EQ(at(path).shown(), !info.optional);
            if (info.colour) {
                hero[*info.colour] = "0x123456";
                hero[*info.secondColour] = layerOff;
            }
            redrawWith(info.attribute, 7);
            // Changes the pose without dressing again, so item, tint and visibility have to
            // survive on the clips themselves.
            figure.takeStance(349);
            tick(2);
            EXPECT_TRUE(at(path).shown());
            EXPECT_EQ(at(path).frame(), 7);
            if (info.colour) {
                EXPECT_EQ(tintAt(std::string(path) + ".c1"), 0x123456U);
                EXPECT_TRUE(at(std::string(path) + ".c3").shown());
            }
        }
    }
}

TEST_F(Dressing, WinksHighlightsAndGaze) {
    // `shown` lists the visible children of the eyes in child order, each followed by a space.
    // `winkFrame` is compared only when a wink clip is visible, so its 0 stands for no wink.
    struct Case {
        int wink;
        int high;
        std::string shown;
        int winkFrame;
    };
    // Wink 5 puts wink2 on frame 5 in place of eye2. From 6 on the other eye winks, on the value
    // less 5: 6 gives wink1 frame 1 and 7 gives frame 2. At 11 and 0 both eyes are open. A
    // highlight goes with its eye, and only eyehigh 1 shows any.
    for (const Case& each : {Case{5, 1, "eye1 highlight wink2 ", 5}, Case{6, 1, "eye2 highlight2 wink1 ", 1},
                             Case{7, 2, "eye2 wink1 ", 2}, Case{11, 1, "eye1 eye2 highlight highlight2 ", 0},
                             Case{0, 0, "eye1 eye2 ", 0}}) {
        hero[eyehigh] = each.high;
        redrawWith(eyewink, each.wink);
        std::string shown;
        for (const auto& child : at("head.head.eyes").children()) {
            shown += child->visible() ? child->name() + " " : "";
            if (child->visible() && child->name().starts_with("wink")) {
                EXPECT_EQ(child->frame(), each.winkFrame);
            }
        }
        EXPECT_EQ(shown, each.shown);
    }
    // The last case left eyewink at 0, so both eyes are open here. One eyecam value leads to a
    // different frame for each eye.
    redrawWith(eyecam, 2);
    EXPECT_EQ(at("head.head.eyes.eye1").frame(), 2);
    EXPECT_EQ(at("head.head.eyes.eye2").frame(), 3);
}

TEST_F(Dressing, ValuesOutsideTheTablesLeaveWhatWasThere) {
    hero[job] = 4;
    hero[heightx] = 2;
    hero[skincolor] = "0xFFFFFF";
    redrawWith(haircolor, "0xFFFFFF");
    // Shows that the first, valid values were really applied, as the checks below rely on them
    // having been.
    EXPECT_EQ(root.skinoutline, "0xA1A1A1");

    hero[job] = 36;
    hero[heightx] = 11;
    // The same colour in capitals has an outline, 0x6B7742, as the next test shows. In small
    // letters the text still tints c1, but finds no outline, so c2 keeps the 0x4F4F4F that came
    // with white. Job 36 and height 11 likewise leave the name and the scales as they were.
    redrawWith(haircolor, "0xefffd0");
    EXPECT_EQ(root.currentjob, "Professor");
    EXPECT_DOUBLE_EQ(figure.scaleY(), 0.97);
    EXPECT_DOUBLE_EQ(at("backhair.backhair").scaleX(), 1.02);
    EXPECT_EQ(tintAt("head.head.fronthair.c1"), 0xEFFFD0U);
    EXPECT_EQ(tintAt("head.head.fronthair.c2"), 0x4F4F4FU);
}

TEST_F(Dressing, EachUseRemembersItsOwnOutlines) {
    // Three different colours are drawn through three uses, to leave a different outline behind in
    // each.
    redrawWith(haircolor, "0xFFFFFF");
    hero[haircolor] = "0xEFFFD0";
    dressInStudio(figure, 1);
    hero[haircolor] = "0xD2FFCB";
    dressImported(figure, hero);

    // layerOff brings no outline of its own, so each use falls back on the one it remembers. Chat
    // comes out with updatechar's, the skit with the studio's, and the imported figure with its
    // own, whatever was drawn in between.
    hero[haircolor] = layerOff;
    dressInChat(figure, hero);
    EXPECT_EQ(tintAt("head.head.ahoge.c2"), 0x4F4F4FU);
    dressInSkit(figure, 1, {});
    EXPECT_EQ(tintAt("head.head.ahoge.c2"), 0x6B7742U);
    dressImported(figure, hero);
    EXPECT_EQ(tintAt("head.head.ahoge.c2"), 0x4C7043U);
}

TEST_F(Dressing, WeaponPosesAndShadowDifferByUse) {
    // `armed` holds the stances, in rising order, at which the weapon clip must be visible, and
    // `shadowAt0` whether the shadow stays visible when the character's shadow is 0.
    struct Use {
        std::function<void()> dress;
        std::vector<int> armed;
        bool shadowAt0;
    };
    const std::vector<int> usual{182, 187, 196, 202, 386, 393, 409, 417};
    // With weapon 0 in every round, only the stance and the use can make a difference to the
    // weapon clip.
    hero[weapon] = hero[shadow] = 0;
    for (const Use& use :
         {Use{[&] { updatechar(root); }, {182, 187, 196, 202, 385, 386, 393, 409, 417}, false},
          Use{[&] { dressInTown(figure, hero); }, usual, true},
          Use{[&] { dressInStudio(figure, 1); }, usual, false},
          Use{[&] { dressInSkit(figure, 1, {}); }, {}, false},
          Use{[&] { dressImported(figure, hero); }, {}, true}}) {
        // Shown beforehand, so a use that expects false has to hide the shadow itself.
        figure.shadow().show();
        std::vector<int> armed;
        // The values lie on both sides of each change: 181 is unarmed and 182 armed, 187 armed and
        // 188 not. 385 tells updatechar, which arms it, from the town and the studio, which begin
        // at 386.
        for (const int value :
             {181, 182, 187, 188, 195, 196, 202, 203, 384, 385, 386, 393, 394, 408, 409, 417, 418}) {
            hero[stance] = value;
            use.dress();
            if (at("weapon").visible()) {
                armed.push_back(value);
            }
        }
        EXPECT_EQ(armed, use.armed);
        EXPECT_EQ(figure.shadow().visible(), use.shadowAt0);
    }
}

TEST_F(Dressing, ASkitOverridesTheFaceWithoutChangingTheCharacter) {
    hero[eyebrows] = 0;
    hero[mouth] = 9;
    hero[eyewink] = 3;
    const Character before(hero);
    // No mouth is given, so the character's 9 must come through. The eyes are given, and eye2 must
    // be visible despite the wink of 3.
    dressInSkit(figure, 1, {.eyes = 37, .eyebrows = 5});
    EXPECT_EQ(at("head.head.eyes").frame(), 37);
    EXPECT_TRUE(at("head.head.eyebrows").visible());
    EXPECT_TRUE(at("head.head.eyes.eye2").visible());
    EXPECT_EQ(figure.mouth().frame(), 9);
    // Compared with a copy taken before the call, so an override written into the slot would show.
    EXPECT_TRUE(hero == before);
}

TEST_F(Dressing, HomeLetsAPosePlayOnAndStandsStillForEditing) {
    root.mapx = Screen::home;
    redrawWith(stance, 301);
    tick(5);
    redrawWith(hat, 2);
    // Stance 301 starts at frame 287, and five ticks lead to 292. A redraw for a new hat must not
    // start the pose again.
    EXPECT_EQ(figure.frame(), 292);

    root.mapx = Screen::razo;
    updatechar(root);
    // Away from home the same redraw does start it again, at 287.
    EXPECT_EQ(figure.frame(), 287);

    root.mapx = Screen::home;
    root.custompage = CustomPage::face;
    updatechar(root);
    tick(1);
    // On the face page the figure stands on frame 1 even after a tick, while oldpose keeps the
    // stance, 301, for slot 1.
    EXPECT_EQ(figure.frame(), 1);
    EXPECT_EQ(root.oldpose[1], 301);
}

TEST_F(Dressing, ACloseUpKeepsTheRealHeightAside) {
    // Added before the redraw, which has to bring it to frame 2.
    const Clip& faceopen = root.add("faceopen");
    root.mapx = Screen::home;
    root.numopen = HomeLayout::closeUp;
    redrawWith(heightx, 3);
    EXPECT_EQ(figure.frame(), figure.frameOf("break"));
    EXPECT_EQ(faceopen.frame(), 2);
    // The slot holds 7 during the close-up, so the height that was chosen, 3, can be had only from
    // oldheightx.
    EXPECT_EQ(root.oldheightx, 3);
    EXPECT_EQ(hero[heightx], 7);

    // Leaving the "break" frame must bring back a fully opaque body and a head at its normal size.
    figure.stopAt(1);
    EXPECT_EQ(at("body").alpha(), 1);
    EXPECT_EQ(figure.head().scaleX(), 1);
}

TEST_F(Dressing, AnAvatarShowsGenderAndSixColours) {
    auto& avatar = root.add<Avatar>("avatar");
    hero[gender] = 2;
    // The hair picture stays visible though its own colour is layerOff. Of the layers checked, c5
    // goes with the fade, while c3 stays, as haircoloralt was not touched.
    hero[haircolorfade] = hero[haircolor] = layerOff;
    avatar.dress(hero);
    EXPECT_EQ(avatar.find<Picture>("hair")->art().path, "avatar/2");
    EXPECT_TRUE(avatar.find("hair")->visible());
    EXPECT_TRUE(avatar.find("c3")->visible());
    EXPECT_FALSE(avatar.find("c5")->visible());
}

TEST_F(Dressing, EveryUseHidesAHairLayerAtTheTextOffOrTheNumberZero) {
    auto& avatar = root.add<Avatar>("avatar");
    const std::vector<std::pair<std::string, std::function<void()>>> uses{
        {"home", [&] { updatechar(root); }},           {"town", [&] { dressInTown(figure, hero); }},
        {"chat", [&] { dressInChat(figure, hero); }},  {"studio", [&] { dressInStudio(figure, 1); }},
        {"skit", [&] { dressInSkit(figure, 1, {}); }}, {"imported", [&] { dressImported(figure, hero); }}};
    // Both hair parts are worn, so only the colours can hide a layer.
    hero[fronthair] = hero[backhair] = 1;
    // Only the number 0 and layerOff hide a layer. The text "0x0" does not, nor does an unset
    // value. The two hiding values come first, so every use must also show the layers again
    // afterwards.
    for (const auto& [stored, off] : std::vector<std::pair<Value, bool>>{{Value(0), true},
                                                                         {Value(layerOff), true},
                                                                         {Value(1), false},
                                                                         {Value(20), false},
                                                                         {Value("0x0"), false},
                                                                         {Value(""), false},
                                                                         {Value(), false},
                                                                         {Value("0x12AB34"), false}}) {
        SCOPED_TRACE(testing::PrintToString(stored));
        hero[haircoloralt] = hero[haircolorfade] = stored;
        for (const auto& [use, dress] : uses) {
            dress();
            EXPECT_EQ(at("head.head.fronthair.c3").visible(), !off) << use;
            EXPECT_EQ(at("head.head.fronthair.c5").visible(), !off) << use;
            EXPECT_EQ(at("backhair.backhair.backhair.c5").visible(), !off) << use;
        }
        avatar.dress(hero);
        EXPECT_EQ(avatar.find("c3")->visible(), !off);
        EXPECT_EQ(avatar.find("c5")->visible(), !off);
    }
}

TEST_F(Dressing, PaletteIndicesGoBothWays) {
    const Palettes& palettes = offscreen.stage.once<Palettes>();
    for (int index = 1; index <= layerOffIndex; ++index) {
        // Going there and back for every index up to and including layerOffIndex works only if no
        // two indices share a colour.
        EXPECT_EQ(palettes.mainIndexOf(palettes.mainpalette.colour(index)), index);
    }
    EXPECT_EQ(palettes.skinpalette.swatchOf("0x101010"), 50);
    // Though indices run up to layerOffIndex, layerOff itself is not a swatch.
    EXPECT_FALSE(palettes.mainpalette.swatchOf(layerOff));
}

}  // namespace
}  // namespace marovelle
