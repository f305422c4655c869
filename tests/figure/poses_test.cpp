/*
 * Checks the book of poses both as numbers and as a figure playing them. The fixed frames and the
 * looping are tested on labels and ticks, while likeness, movement and contact with the ground are
 * worked out from the skeleton at each frame. distance() reduces two skeletons to the one landmark
 * that moved most, and the tests of likeness and of loops rest on it. Heights grow downwards
 * throughout.
 */
#include <cmath>
#include <set>

#include "figure/figure_test.h"
#include "figure/pose_reader.h"
#include "figure/rig.h"

namespace marovelle {
namespace {

struct Poses : FigureTest {
    const PoseBook& book = offscreen.stage.once<PoseBook>();
};

// Ten points, two for torso and head and four for each side, always in the same order, since
// distance() pairs them by index.
std::vector<Point> landmarks(const Skeleton& body) {
    std::vector<Point> points{body.torso.at, body.head.map({0, -120})};
    for (std::size_t i = 0; i < 2; ++i) {
        points.insert(points.end(), {body.arms[i].lower.at, body.arms[i].lower.map(rig::grip),
                                     body.legs[i].lower.at, body.legs[i].lower.map({rig::knee.x, 0})});
    }
    return points;
}

// How far the landmark that moves most goes from one body to the other.
double distance(const Skeleton& from, const Skeleton& to) {
    const auto before = landmarks(from);
    const auto after = landmarks(to);
    double most = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        most = std::max(most, std::hypot(after[i].x - before[i].x, after[i].y - before[i].y));
    }
    return most;
}

TEST_F(Poses, LieOnTheirFixedFrames) {
    ASSERT_EQ(book.runs().size(), std::size_t{animatedPoseCount});
    for (const auto& [label, frame] : {std::pair{"pose1", 287},
                                       {"pose2", 328},
                                       {"pose3", 341},
                                       {"pose48", 1405},
                                       {"pose49", 1430},
                                       {"pose120", 2832}}) {
        EXPECT_EQ(figure.frameOf(label), frame) << label;
    }
    // The last run, pose120, thus has 8 frames, 2832 to 2839.
    EXPECT_EQ(book.runs().back().last(), 2839);
    for (const PoseBook::Run& run : book.runs()) {
        EXPECT_TRUE(run.routine.frames >= 5 && run.routine.frames <= 41) << run.number;
    }
}

TEST_F(Poses, LoopAndPlayALeadInOnlyOnce) {
    figure.takeStance(301);
    tick(39);
    // Stance 301 is pose1, from 287 up to 327, as pose2 begins at 328. After 326 it goes to 287
    // and not to 327, since a run's last frame repeats the start of its loop.
    EXPECT_EQ(figure.frame(), 326);
    tick(1);
    EXPECT_EQ(figure.frame(), 287);

    figure.takeStance(348);
    tick(24);
    // 24 ticks from 1405 would reach 1429, the last frame before pose49. The figure is at the loop
    // label instead, which lies after 1405, so the lead-in is not played again.
    EXPECT_EQ(figure.frame(), figure.frameOf("pose48loop"));
    EXPECT_GT(figure.frame(), 1405);

    figure.takeStance(264);
    tick(3);
    // 264 is a still stance, whose frame is its own number, and ticks do not move it.
    EXPECT_EQ(figure.frame(), 264);
    EXPECT_EQ(figure.chatx().position(), figure.head().position() - (Point{0, 150}));
}

TEST_F(Poses, NoTwoStancesAreAlike) {
    std::set<std::string> names;
    std::vector<Skeleton> bodies;
    for (int stance = 1; stance <= stillStanceCount; ++stance) {
        EXPECT_TRUE(!book.nameOf(stance).empty() && names.insert(book.nameOf(stance)).second) << stance;
        const Skeleton body = book.skeletonAt(stance);
        // Compares with every earlier stance. One landmark more than 10 away is enough to tell two
        // apart, and `other + 1` turns the index back into a stance number.
        for (std::size_t other = 0; other < bodies.size(); ++other) {
            EXPECT_GT(distance(body, bodies[other]), 10) << stance << " is like " << other + 1;
        }
        bodies.push_back(body);
    }
}

TEST_F(Poses, EveryLoopMovesAndClosesWithoutAJump) {
    for (const PoseBook::Run& run : book.runs()) {
        double longestStep = 0;
        for (int frame = run.loopStart() + 1; frame < run.last(); ++frame) {
            longestStep = std::max(longestStep, distance(book.skeletonAt(frame - 1), book.skeletonAt(frame)));
        }
        // The first check wants at least one visible step within the loop, the second wants its
        // last frame to meet its first, so that the jump back is not seen.
        EXPECT_GT(longestStep, 0.2) << run.number;
        EXPECT_LT(distance(book.skeletonAt(run.last()), book.skeletonAt(run.loopStart())), 0.01)
            << run.number;
    }
}

TEST_F(Poses, FeetMeetTheGroundAndKneesBendTheRightWay) {
    constexpr int lastStanding = 205;
    for (int frame = 1; frame <= book.runs().back().last(); ++frame) {
        const Skeleton body = book.skeletonAt(frame);
        double lowest = -1000;
        for (std::size_t i = 0; i < 2; ++i) {
            const Bone& shin = body.legs[i].lower;
            // The lowest point is the greatest y, over heel and toe of both feet, with the ground
            // at 0.
            lowest = std::max({lowest, shin.map(rig::heel).y, shin.map(rig::toe).y});
            EXPECT_FALSE(body.pose.sideOn && body.pose.legs[i].bend > 5) << frame;
        }
        EXPECT_LT(lowest, 0.01) << frame;
        // No frame may go below the ground, but only those up to 205 have to touch it. Later ones
        // may be in the air.
        EXPECT_TRUE(frame > lastStanding || lowest > -0.01) << frame;
    }
}

TEST(PoseReading, AMistakeIsNamedAndTheRestIsKept) {
    NotedMessages messages;
    // The unknown word costs only itself: the lean before it is kept, and so is the next routine.
    // `up` stands for a swing of 120, given to arm1, and the mirrored second key has it on the
    // other arm, at index 1.
    const auto routines = PoseReader(messages).read(
        "a.txt", "define up: 120 10\n1 Bad: lean 5, wobble 3\n2 Good: arm1 up\n  | mirror\n");
    ASSERT_EQ(messages.given.size(), 1U);
    EXPECT_EQ(*messages.given.begin(), "a.txt: 'wobble' makes no sense in '1 Bad'");
    EXPECT_EQ(routines.at(1).at(0).lean, 5);
    EXPECT_EQ(routines.at(2).keys.at(1).pose.arms[1].swing, 120);
}

}  // namespace
}  // namespace marovelle
