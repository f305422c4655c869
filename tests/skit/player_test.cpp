/*
 * Plays the skit maker through a replayed session and checks the clips and the music that result.
 * The fixture opens the editor and closes its tutorial, so each test starts from the same screen.
 * Tests then fill in the skit's fields, enter the player with startbt or testbt and look up clips
 * by their path under the session's root.
 */
#include <gmock/gmock.h>

#include "figure/figure.h"
#include "replay/finder.h"
#include "replay/script.h"
#include "replay/session.h"
#include "skit/layouts.h"
#include "skit/part_list.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

class SkitPlay : public testing::Test {
protected:
    void SetUp() override { run("home \n tap skitmakerbtt \n tap skittutorialgo.closebt"); }
    void run(const std::string& steps) { play(session, steps); }
    Clip& clip(const std::string& path) { return *findClip(session.root(), path); }

    Session session;
};

TEST_F(SkitPlay, TheSkitsTrackPlaysOnFromThePlayerIntoTheEditor) {
    // A reference, so that each check below reads the sound as the latest steps left it.
    const NotedSound& sound = session.sound;
    run("tap musicbt \n tap musicbt9 \n tap musicgo.closebt \n set maxpartsm 2");
    EXPECT_EQ(sound.music, "snowmusic");
    const int starts = sound.musicStarts;
    // With two parts, the second snextbt goes past the last one. One start in all means that the
    // player started the track and the editor let it play on.
    run("tap startbt \n tap snextbt \n tap snextbt \n expect mapx 23");
    EXPECT_EQ(sound.musicStarts, starts + 1);

    run("background \n foreground");
    EXPECT_EQ(sound.music, "snowmusic");
    run("tap testbt \n background \n foreground");
    EXPECT_EQ(sound.music, "snowmusic");
    run("tap makergo.exitbt \n tap exitbt");
    EXPECT_EQ(sound.music, "popmusic");
}

TEST_F(SkitPlay, AnAnimatedPoseRunsOnUntilTheLayoutChangesOrTheSideEmpties) {
    GameRoot& root = session.root();
    int part = 0;
    // Parts 1 to 5: the left side's slot changes, empties, fills again, and then the layout
    // changes while the slot stays.
    for (const auto& [layout, slot] : {std::pair{1, 1}, {1, 2}, {1, 0}, {1, 2}, {30, 2}}) {
        root.skitscenem[++part] = layout;
        root.skitcharm(leftSide, part) = slot;
        root.skitposem(leftSide, part) = 301;
    }
    const auto frame = [&] { return clip("chars.char1.char").frame(); };
    run("tap testbt");
    const int first = frame();
    EXPECT_EQ(clip("chars.char1").scaleX(), clip("chars.char1").scaleY());
    run("tap snextbt");
    // Part 2 changes the slot but not the layout, so the pose is one frame on; started over, it
    // would show the first frame again.
    EXPECT_EQ(frame(), first + 1);
    run("tap snextbt \n expect-hidden chars.char1 \n expect-frame chars.char1.char 1 \n tap snextbt");
    EXPECT_EQ(frame(), first);
    run("tap snextbt");
    EXPECT_EQ(frame(), first);
}

// With the longest lines in the widest bubbles, and with speakers of both extreme heights and facings.
TEST_F(SkitPlay, EveryLayoutKeepsBothFacesAndLinesInSight) {
    GameRoot& root = session.root();
    for (int layout = 1; layout <= layoutCount; ++layout) {
        for (const auto& [height, facing] : {std::pair{1, Flag::off}, {10, Flag::on}}) {
            SCOPED_TRACE("layout " + std::to_string(layout) + ", height " + std::to_string(height));
            root.skitscenem[1] = layout;
            for (const int side : {leftSide, rightSide}) {
                root.heightx[side] = height;
                // The side's number serves as its slot too, so the height set above belongs to the
                // character on that side.
                root.skitcharm(side, 1) = side;
                root.skitflipm(side, 1) = facing;
                root.skittalkm(side, 1) = 3;
                root.skitchatm(side, 1) = std::string(100, 'm');
            }
            run("tap testbt");
            std::vector<Rect> boxes;
            for (const std::string side : {"chars.char1", "chars.char2"}) {
                const Clip& line = clip(side + ".chatx.chatx.chatx.chatx");
                EXPECT_NEAR(line.stageMatrix().b, 0, 1e-6);
                // A mirrored line would have a negative scale here, so this bound rules out
                // mirroring as well as shrinking.
                EXPECT_GE(line.stageMatrix().a, 0.75);
                boxes.push_back(line.stageBounds());
                boxes.push_back(clip(side + ".head.eyes").stageMatrix().map(Rect{-40, -205, 80, 44}));
            }
            for (const Rect& box : boxes) {
                EXPECT_TRUE(stageRect.contains(box));
                // Each box overlaps itself, so a count of 1 means that it is clear of the other
                // three.
                EXPECT_EQ(
                    std::ranges::count_if(boxes, [&](const Rect& other) { return box.overlaps(other); }), 1);
            }
            run("tap makergo.exitbt");
        }
    }
}

}  // namespace
}  // namespace marovelle
