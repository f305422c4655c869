/*
 * Plays the studio through scripted taps in a whole game session and checks the scene that
 * results. Each test starts with the studio open, sets fields either on the root or by name
 * through the session, and then lets play() run the taps that a player would make. Results are
 * read from the fields, from the depth and bounds of clips, or from the stage's quality. The order
 * of steps in a script matters, as each acts on the panel that the last one left open.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "replay/finder.h"
#include "replay/script.h"
#include "replay/session.h"
#include "studio/layouts.h"
#include "studio/scene_rules.h"
#include "widgets/speech.h"

namespace marovelle {
namespace {

struct InStudio : testing::Test {
    InStudio() { play(session, "home \n tap bottombar.studiobt"); }

    // Must stay declared before root, which is bound from it.
    Session session;
    GameRoot& root = session.root();
};

TEST_F(InStudio, ASavedSceneKeepsEveryFieldApart) {
    // "xpos3x5" is the copy of "xpos3" in scene 5.
    std::map<std::string, int> marks;
    for (const SavedField& saved : root.savedFields(SaveGroup::scenes)) {
        if (saved.key.ends_with("x5")) {
            const std::string live = saved.key.substr(0, saved.key.size() - 2);
            // Every field gets a number of its own, 1000, 1001 and so on, so that two fields
            // sharing one saved copy would show up as a wrong mark.
            const int mark = 1000 + static_cast<int>(marks.size());
            session.field(live) = marks[live] = mark;
        }
    }
    // Keeps the loops below from passing on an empty or shortened list.
    ASSERT_EQ(marks.size(), 165U);
    copyToSavedScene(root, 5);
    // Overwrites the live fields with another scene, so that the marks found at the end can only
    // have come from scene 5.
    copyFromSavedScene(root, 4);
    for (const auto& [live, mark] : marks) {
        EXPECT_EQ(session.field(live + "x5"), mark) << live;
        EXPECT_NE(session.field(live), mark) << live;
    }
    copyFromSavedScene(root, 5);
    for (const auto& [live, mark] : marks) {
        EXPECT_EQ(session.field(live), mark) << live;
    }
}

TEST_F(InStudio, LayoutsCastEachCharacterOnceAndAnyoneInTheLead) {
    std::set<int> leads;
    for (int round = 0; round < 10; ++round) {
        // Pairs of a layout and the number of characters it shows. Large and small ones alternate,
        // so a small one must also clear the positions that a larger one filled.
        for (const auto& [layout, size] : {std::pair{6, 8}, {1, 2}, {5, 8}, {2, 3}, {4, 8}, {3, 4}}) {
            const Cast cast = drawCast(root.random);
            randomship(root, session.stage().once<Layouts>().roles(layout, cast));
            int present = 0;
            for (int pos = 1; pos <= positionCount; ++pos) {
                present += root.scenechar[pos] == Flag::on ? 1 : 0;
                EXPECT_EQ(root.sceneemote[pos] == 2, root.scenechar[pos] == Flag::off);
            }
            // A character cast twice would fill one position twice and leave the count short.
            EXPECT_EQ(present, size);
            leads.insert(cast.front());
        }
    }
    EXPECT_EQ(leads.size(), 8U);
}

TEST_F(InStudio, WhatStandsLowerIsInFront) {
    // char2 stands high at 95 and char1 low at 1000, with prop4 between them in depth. The press
    // further down then brings char2 in front of the prop.
    play(session, "set ypos1 1000 \n set ypos2 95 \n set propon4 4 \n set proppick4 1 \n tap bt1 \n tap bt2");
    EXPECT_LT(root.find("char2")->depth(), root.find("prop4")->depth());
    EXPECT_LT(root.find("prop4")->depth(), root.find("char1")->depth());
    play(session, "press 300 438 \n release");
    EXPECT_GT(root.find("char2")->depth(), root.find("prop4")->depth());
}

TEST_F(InStudio, TheFullViewGivesBackThePlayersOwnQuality) {
    root.lag = GraphicsSetting::low;
    play(session, "tap hidebt");
    // The full view is drawn at high quality whatever the player chose; leaving it must restore
    // low, not some fixed default.
    EXPECT_EQ(session.stage().quality(), Quality::high);
    play(session, "tap hiderbt");
    EXPECT_EQ(session.stage().quality(), Quality::low);
}

TEST_F(InStudio, ALongBubbleStaysOnTheStageAndClearOfItsRowsFace) {
    const std::string line(90, 'w');
    root.scenechat[1] = line;
    play(session, "tap bt1 \n tap cancelbt");
    const auto bubble = [&] { return shownBox(Speech::of(*findClip(root, "char1")->find<Figure>("char"))); };
    // Puts the figure near the left and right edges, flipped and turned, where a wide bubble would
    // most easily leave the stage.
    for (const auto& [x, flip, turn] : {std::tuple{830, 1, 1}, {20, 1, 1}, {20, 2, 1}, {830, 2, 3}}) {
        root.xpos[1] = x;
        root.sceneflip[1] = flip;
        root.scenerotation[1] = turn;
        play(session, "call updatescene");
        // The union equals the stage only if the bubble lies wholly inside it. The preview is held
        // to its row in the same way below.
        EXPECT_EQ(bubble().united(stageRect), stageRect) << x << " " << flip << " " << turn;
    }

    play(session, "tap topscene.chatbt");
    const Clip& row = *findClip(root, "chatx1");
    const Rect preview = row.find("chatx")->stageBounds();
    EXPECT_FALSE(preview.overlaps(row.find("char")->stageBounds()));
    EXPECT_EQ(preview.united(row.stageBounds()), row.stageBounds());
}

TEST_F(InStudio, EveryPanelOpensOnADamagedScene) {
    for (const Value& junk : {Value("junk"), Value(1e300), Value(-7.5), Value()}) {
        for (const SavedField& saved : root.savedFields(SaveGroup::scenes)) {
            // Spoils every saved scene; copying scene 1 afterwards brings the junk into the live
            // fields that the panels read.
            session.field(saved.key) = junk;
        }
        copyFromSavedScene(root, 1);
        // These run in order, each going on from where the one before stopped, so a panel has to
        // be closed before the next is opened.
        for (const char* steps :
             {"tap bt1 \n tap poser.upbt \n tap rotupbt \n tap poser.posebt", "tap cancelbt",
              "tap topscene.chatbt \n tap chatx1.hidebt \n tap chatx1.chatbt \n tap bubblebt",
              "tap textcolorbt", "tap coloropen.closebt \n tap savebt \n tap chatx1.emotebt",
              "tap emotego.closebt \n tap savesbt", "tap shipbt", "tap bgbt",
              "tap topscene.propsbt \n tap propbt1", "tap propsgo.closebt"}) {
            play(session, steps);
            // Drawing after each group puts the junk through the rendering too, not just through
            // the code that opens a panel.
            session.picture(85, 50);
        }
    }
}

}  // namespace
}  // namespace marovelle
