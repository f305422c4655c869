/*
 * Drives the character editor by script and checks what it leaves in the root, on the clipboard
 * and on the stage: copied codes, colour schemes, recolouring by drag, and the size and place of
 * the figure. Some tests write attributes straight into `edited(root)` and then let the editor
 * work on them. Those on wide wings measure the figure in stage units, against the stage's left
 * edge and `widePage.x`.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "dressup/character_codes.h"
#include "dressup/editor.h"
#include "dressup/page.h"
#include "replay/script.h"
#include "replay/session.h"

namespace marovelle {
namespace {

struct EditorTest : testing::Test {
    EditorTest() { play(session, "home"); }

    // Declared first because the references below are drawn from it, and members are set up in
    // order of declaration.
    Session session;
    GameRoot& root = session.root();
    const Palettes& palettes = session.stage().once<Palettes>();
    const EditorTables& tables = editorTables(root);
};

TEST_F(EditorTest, TheCodeSheetCopiesBothLinesSilently) {
    // Each attribute gets its own position as its number, so that no two can be mixed up.
    Character& look = edited(root);
    for (const AttributeInfo& info : coreAttributes()) {
        const int number = static_cast<int>(info.attribute);
        // A colour is set to the palette entry of that number, so a correct sheet turns it back
        // into the number: attribute 34 reads phairc = 34.
        look[info.attribute] =
            info.kind == AttributeKind::colour ? Value(palettes.mainpalette.colour(number)) : number;
    }
    // These leave the pattern. The apostrophe in the name is copied as it stands, skincolor comes
    // out as 47, which glovescolor has too, haircoloralt as 121, and shoescolor as 12 in place of
    // 48.
    look[Attribute::namex] = "O'Mei 梅";
    look[Attribute::skincolor] = "0xFFFFFF";
    look[Attribute::haircoloralt] = layerOff;
    look[Attribute::shoescolor] = "0xefffd0";  // in no palette

    play(session, "tap numbt");
    // Drops the sounds made so far, so that the last check hears only the two copying taps.
    session.sound.effects.clear();
    play(session, "tap copybt");
    EXPECT_EQ(session.system.clipboard,
              "pname = 'O'Mei 梅';pgend = 4;pfron = 5;prear = 6;pback = 7;ppony = 8;pahog = 9;peyes = 10;"
              "ppupi = 12;pbrow = 11;pmout = 13;pblus = 14;pglas = 15;pacce = 16;phat = 17;pothe = 18;"
              "pheig = 19;pstan = 20;pshir = 21;ppant = 23;pbelt = 24;pglov = 25;pshoe = 26;pslee = 22;"
              "pcape = 27;pscar = 28;pwing = 29;ptail = 30;pweap = 31;pbwep = 32;pshie = 33;phairc = 34;"
              "peye1c = 35;peye2c = 36;ppup1c = 37;ppup2c = 38;pglasc = 39;paccec = 40;phatc = 41;"
              "pothec = 42;pshirc = 43;ppantc = 45;pbeltc = 46;pglovc = 47;pshoec = 12;psleec = 44;"
              "pcapec = 49;pscarc = 50;pwingc = 51;ptailc = 52;pweapc = 53;pbwepc = 54;pshiec = 55;"
              "pskinc = 47;phaira = 121;pglasa = 58;paccea = 59;phata = 60;pothea = 61;pshira = 62;"
              "ppanta = 64;pbelta = 65;pglova = 66;pshoea = 67;psleea = 63;pcapea = 68;pscara = 69;"
              "pwinga = 70;ptaila = 71;pweapa = 72;pbwepa = 73;pshiea = 74;ptrait = 2;pjob = 1;"
              "prelat = 3;phairf = 75;phairr = 76;");
    play(session, "tap numshow.colorbt");
    EXPECT_EQ(session.system.clipboard,
              "haircolor = 34;eyecolor = 35;pupilcolor = 37;shirtcolor = 43;pantscolor = 45;"
              "beltcolor = 46;glovescolor = 47;shoescolor = 12;capecolor = 49;weaponcolor = 53;"
              "haircoloralt = 121;shirtcoloralt = 62;pantscoloralt = 64;beltcoloralt = 65;"
              "glovescoloralt = 66;shoescoloralt = 67;capecoloralt = 68;weaponcoloralt = 72;"
              "fadecolor = 75;acccolor = 76;");
    EXPECT_THAT(session.sound.effects, testing::IsEmpty());
}

TEST_F(EditorTest, EverySchemeSetsAllColoursButTheSkinAndReadsBackAsItsRow) {
    ASSERT_EQ(tables.schemes.rows().size(), 126U);
    for (const Table::Row& row : tables.schemes.rows()) {
        Character look;
        // Everything starts unset, so isSet afterwards tells just what applyScheme wrote.
        look.fill({});
        applyScheme(look, row.integer("scheme"), tables, palettes);
        for (const AttributeInfo& info : allAttributes()) {
            EXPECT_EQ(look[info.attribute].isSet(),
                      info.kind == AttributeKind::colour && info.attribute != Attribute::skincolor)
                << info.name;
        }
        std::string line;
        // Starts past column 0, which schemeLine leaves out; from there names and cells must match
        // in the table's order.
        for (std::size_t column = 1; column < row.cells().size(); ++column) {
            line += tables.schemes.columns()[column] + " = " + row.cells()[column] + ";";
        }
        EXPECT_EQ(schemeLine(look, tables, palettes), line);
    }
}

TEST_F(EditorTest, NoNameIsGivenTwiceOrIsTooLong) {
    for (const auto& [table, count] : {std::pair{&tables.girlnames, 434U}, {&tables.boynames, 569U}}) {
        std::set<std::string> names;
        for (const Table::Row& row : table->rows()) {
            names.insert(row.text("name"));
            EXPECT_LE(row.text("name").size(), 10U);
        }
        // The set drops repeats: 434 rows with one name given twice would leave 433.
        EXPECT_EQ(names.size(), count);
    }
}

TEST_F(EditorTest, DraggingRecoloursUntilTheFingerLiftsAnywhere) {
    play(session, "tap hairbt \n tap haircolorbt \n press colorbox.colorbt1 \n tick 1");
    const Clip& catcher = *root.findPath({"colorbox", "mouseclicka"});
    session.stage().move(catcher.find("colorbt86")->stageBounds().centre());
    session.tick();
    EXPECT_EQ(root.haircolor[1], "0xFFFFFF");

    // Lifted near the corner of the stage, yet the drag must end: the move that follows reaches
    // colorbt2 and changes nothing.
    session.stage().release({20, 20});
    session.stage().move(catcher.find("colorbt2")->stageBounds().centre());
    session.tick();
    EXPECT_EQ(root.haircolor[1], "0xFFFFFF");
}

TEST_F(EditorTest, AnOpenPageRestsEvenWithADamagedCharacter) {
    for (const Value& damage : {Value(std::nan("")), Value(1e300), Value(-7), Value("what?"), Value()}) {
        for (const PageInfo& page : allPages) {
            // Filled again for each page, in case the one before has written over the damage.
            edited(root).fill(damage);
            play(session, std::string("tap rightbar.") + page.tab + "\n tick 30");
            // Drawing settles what the 30 ticks changed; if the stage is dirty again after 5 more,
            // something on the page never comes to rest.
            session.picture(170, 100);
            session.tick(5);
            EXPECT_FALSE(session.stage().dirty()) << page.label << " with " << damage;
        }
        play(session, "tap custombox.closebt \n tap numbt \n tap sheetbt2 \n tap letgo2");
    }
}

struct HeightCase {
    const char* taps;
    int height;
    double size;
};

TEST_F(EditorTest, EveryViewDrawsTheFigureAtTheSizeOfItsHeight) {
    const Clip& holder = *root.find("char");
    const Clip& figure = *root.findPath({"char", "char"});
    // Under the holder's zoom; nothing here is wide enough to need the fit beside the page.
    const auto size = [&] { return figure.stageMatrix().scaleY() / holder.stageMatrix().scaleY(); };
    // One Session runs through the cases in order, so each starts where the last one ended: five
    // taps on rightheightbt take 2 to 7, one back gives 6 and four more give 2. In these numbers a
    // step of height costs 0.03 of size.
    for (const HeightCase& each : {
             HeightCase{"tick 1", 2, 0.97},
             {"tap bodybt", 2, 0.97},
             {"tap rightheightbt \n tap rightheightbt \n tap rightheightbt \n tap rightheightbt \n"
              "tap rightheightbt",
              7, 0.82},
             {"tap custombox.closebt", 7, 0.82},
             {"tap bodybt \n tap leftheightbt", 6, 0.85},
             {"tap leftheightbt \n tap leftheightbt \n tap leftheightbt \n tap leftheightbt", 2, 0.97},
             {"tap custombox.closebt \n tap hairbt \n tick 1", 2, 0.97},
             {"tap custombox.closebt", 2, 0.97},
             {"tap numbt \n tap sheetbt1", 7, 0.82},
             {"tap letgo2", 2, 0.97},
             {"set heightx5 3 \n tap slotsbt \n tap slotbt5", 3, 0.94},
         }) {
        play(session, each.taps);
        SCOPED_TRACE(each.taps);
        // Read through root.slot, because the last case moves to slot 5.
        EXPECT_EQ(root.heightx[root.slot], each.height);
        EXPECT_NEAR(size(), each.size, 1e-9);
    }
}

TEST_F(EditorTest, WideWingsStayClearOfThePageAndTheStageEdge) {
    const auto figure = [&] { return root.findPath({"char", "char"})->stageBounds(); };
    play(session, "tap otherbt");
    const Rect plain = figure();
    for (const int wings : {24, 7, 5}) {
        edited(root)[Attribute::wings] = wings;
        // The attribute was written directly, so updatechar is called to bring the figure up to
        // date before it is measured.
        play(session, "call updatechar \n tick 1");
        EXPECT_GE(figure().x, 0) << wings;
        EXPECT_LE(figure().right(), widePage.x) << wings;
    }
    edited(root)[Attribute::wings] = notWorn;
    play(session, "call updatechar \n tick 1");
    // An exact match: the fit must be worked out afresh, not piled on the one before.
    EXPECT_EQ(figure(), plain);

    // A close-up is left as near as it is.
    edited(root)[Attribute::wings] = 24;
    play(session, "tap facebt");
    // Wider than the whole space left of the page, which a fitted figure could not be.
    EXPECT_GT(figure().width, widePage.x);
}

TEST_F(EditorTest, TheFitBesideThePageHoldsWhileTheHairIsRecoloured) {
    const auto figure = [&] { return root.findPath({"char", "char"})->stageBounds(); };
    edited(root)[Attribute::wings] = 24;
    play(session, "tap hairbt \n tick 1");
    const Rect fitted = figure();
    EXPECT_GE(fitted.x, 0);
    EXPECT_LE(fitted.right(), widePage.x);
    // The press is held through three ticks of recolouring. A fit worked out from the already
    // shrunk figure would change its size here.
    play(session, "tap haircolorbt \n press colorbox.colorbt1 \n tick 3");
    EXPECT_EQ(figure(), fitted);
    play(session, "release");
}

}  // namespace
}  // namespace marovelle
