/*
 * Turns a pose into bones in two stages. `planted` builds the jointed body with its pelvis at the
 * origin to measure how far down it reaches, then builds it again at the height that puts its
 * lowest point on the ground. `solve` does this for the present and the earlier pose, and the
 * head's movement between them drives cape, tail, wing and hair. The y axis points down with the
 * ground at 0, so what stands above it is negative, and angles are in degrees.
 */
#include "figure/skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "figure/rig.h"
#include "stage/animation.h"

namespace marovelle {
namespace {

constexpr double degreesPerRadian = 180 / std::numbers::pi;
constexpr std::array<double, 2> sides{1, -1};

double wrapped(double degrees) {
    return std::remainder(degrees, 360);
}

// 1 while something is about upright, and 0 once it lies on its side.
double uprightness(double angle) {
    return 1 - progress(std::abs(wrapped(angle)), 35, 70);
}

Point headCentre(const Skeleton& body) {
    return body.head.map(rig::headCentre - rig::neck);
}

// Stretching a bone stretches its round end too, so the joint slides along it to stay in that end's middle.
LimbBones limbBones(const Limb& limb, Point root, Point joint, Point at, double angle, double side) {
    constexpr double endRadius = 9;
    const double length = joint.y - root.y;
    // The round end scales along with the bone. An arm bone of 27 stretched by 1.5 should measure
    // 40.5, so its scale is 49.5 / 36 = 1.375.
    const auto scaleFor = [&](double stretch) {
        return (stretch * length + endRadius) / (length + endRadius);
    };
    const Bone upper{root, at, angle + side * limb.swing, side, scaleFor(limb.upperLength)};
    // Dividing by `scaleY` cancels the scaling in `map`, which leaves the joint `length *
    // upperLength` from the root, 40.5 in that example.
    const Point bend = upper.map({root.x, root.y + length * limb.upperLength / upper.scaleY});
    // A shortened lower bone takes its plain factor, 0.5 rather than 0.625, and `slide` is then 0.
    // At a scale of 1.375 the pivot slides by about 2.5.
    const double scale = std::min(limb.lowerLength, scaleFor(limb.lowerLength));
    const double slide = std::max(0.0, endRadius * (1 - 1 / scale));
    return {
        upper,
        {joint - Point{0, slide}, bend, upper.angle + side * limb.bend, limb.toesIn ? -side : side, scale}};
}

// The lowest y of a foot, a knee or a hip.
double lowestOf(const LimbBones& leg) {
    return std::max(
        {leg.lower.map(rig::heel).y, leg.lower.map(rig::toe).y, leg.lower.at.y + 9, leg.upper.at.y + 11});
}

double lowestOf(const Skeleton& body) {
    double lowest = headCentre(body).y + rig::headRadius;
    for (std::size_t i = 0; i < 2; ++i) {
        const LimbBones& arm = body.arms[i];
        lowest = std::max({lowest, lowestOf(body.legs[i]), arm.upper.at.y + 7, arm.lower.at.y + 6,
                           arm.lower.map(rig::grip).y + 6});
    }
    return lowest;
}

// The torso comes first, since neck, shoulders and hips are mapped through it. The legs turn with
// the roll alone, so a lean tips the trunk over legs that stay put.
Skeleton jointed(const Pose& pose, Point pelvis) {
    Skeleton body;
    body.pose = pose;
    body.torso = {rig::pelvis, pelvis, -pose.roll - pose.lean, 1, 1 - pose.stoop};
    body.head = {{}, body.torso.map(rig::neck + Point{0, pose.nod}), body.torso.angle - pose.tilt};
    for (std::size_t i = 0; i < 2; ++i) {
        const Point shoulder{rig::shoulder.x * sides[i], rig::shoulder.y - pose.shrug};
        body.arms[i] = limbBones(pose.arms[i], rig::shoulder, rig::elbow, body.torso.map(shoulder),
                                 body.torso.angle, sides[i]);
        const Point hip{rig::hip.x * sides[i] * (pose.sideOn ? 0.85 : 1), rig::hip.y};
        body.legs[i] = limbBones(pose.legs[i], rig::hip, rig::knee, body.torso.map(hip), -pose.roll,
                                 pose.sideOn ? 1 : sides[i]);
    }
    return body;
}

// A foot that only just misses the ground is meant to be on it, so its thigh gives a little.
void settle(LimbBones& leg, double ground) {
    constexpr double mostGive = 7;
    const double gap = ground - lowestOf(leg);
    // The give grows with the gap up to 7 and shrinks to nothing at 14, so there is no jump as a
    // foot rises: a gap of 5 closes by 5, one of 10 by 4.
    const double drop = std::clamp(std::min(gap, 2 * mostGive - gap), 0.0, mostGive);
    const double thigh = leg.lower.at.y - leg.upper.at.y;
    // Dividing by the small height of a nearly level thigh would throw the knee far off.
    if (thigh > 2 * mostGive) {
        const Point give = (leg.lower.at - leg.upper.at) * (drop / thigh);
        leg.upper.at = leg.upper.at + give * 0.5;
        leg.upper.scaleY *= 1 + 0.4 * drop / thigh;
        leg.lower.at = leg.lower.at + give;
    }
}

Skeleton planted(const Pose& pose) {
    const Skeleton loose = jointed(pose, {});
    const double feet = (loose.legs[0].lower.map(rig::heel).x + loose.legs[1].lower.map(rig::heel).x) / 2;
    // A roll turns about the neck rather than the hips.
    const double tumble = (rig::pelvis.y - rig::neck.y) * std::sin(pose.roll / degreesPerRadian);
    // Standing straight, the heels lie 84 below the loose pelvis, so the real one goes to y = -84.
    // `seat` is the least height it may have, and `lift` is added on top.
    Skeleton body = jointed(pose, {tumble - pose.shift - (pose.rooted ? feet : 0),
                                   -std::max(lowestOf(loose), pose.seat) - pose.lift});
    for (LimbBones& leg : body.legs) {
        // Measured from the lifted ground, or a small jump would pull the feet down again.
        settle(leg, -pose.lift);
    }
    return body;
}

// Unless the pose aims it, a held thing points up and outward, clear of the face.
Bone heldWeapon(const Skeleton& body) {
    const Point grip = body.arms[0].lower.map(rig::grip);
    if (body.pose.aimed) {
        return {{}, grip, -body.pose.roll - body.pose.aim};
    }
    const Point toHead = Matrix::placing({}, 1, 1, -body.torso.angle).map(headCentre(body) - grip);
    // Half the angle the head fills as seen from the grip; the `min` keeps `asin` defined when the
    // grip is within the head's circle. At rest the head's centre lies at 9.7 degrees and this is
    // 28.3, so the tangent of -18.6 is clamped to -30.
    const double clearance = std::asin(std::min(1.0, rig::headRadius / std::hypot(toHead.x, toHead.y)));
    const double tangent = (std::atan2(toHead.x, -toHead.y) - clearance) * degreesPerRadian;
    return {{}, grip, body.torso.angle + std::clamp(tangent, -80.0, -30.0)};
}

// How much of something that hangs from there has room above the ground.
double room(Point from, double length, double angle) {
    return std::lerp(1.0, std::clamp(-from.y / length, 0.4, 1.0), uprightness(angle));
}

// The result is within the torso, so the knees are first turned into its frame. Knees at x = 10
// and 30 tilt the skirt by -8 degrees, while -12 and 12 cancel out.
Bone skirtOver(const Skeleton& body) {
    constexpr double longestSkirt = 92;
    const Matrix toTorso = Matrix::placing({}, 1, 1, -body.torso.angle);
    const Point waist = body.torso.map(rig::waist);
    const Point knee1 = toTorso.map(body.legs[0].lower.at - waist);
    const Point knee2 = toTorso.map(body.legs[1].lower.at - waist);
    const double drop = std::clamp((knee1.y + knee2.y) / 2 / (rig::knee.y - rig::waist.y), 0.6, 1.0);
    const double spread = progress(std::abs(knee2.x - knee1.x), 36, 100);
    return {rig::waist, rig::waist, std::clamp(-(knee1.x + knee2.x) / 5, -9.0, 9.0), 1 + 0.16 * spread,
            std::min(drop, room(waist, longestSkirt, body.torso.angle))};
}

Bone shadowUnder(const Skeleton& body) {
    constexpr double drawnWidth = 104;
    const auto under = [&](const LimbBones& leg) {
        const Point toe = leg.lower.map(rig::toe);
        return std::lerp(toe.x, body.torso.at.x, progress(-toe.y - body.pose.lift, 10, 70));
    };
    const auto [left, right] =
        std::minmax({headCentre(body).x, body.torso.at.x, under(body.legs[0]), under(body.legs[1])});
    const double size = 1 - 0.45 * progress(body.pose.lift, 0, 80);
    return {{}, {(left + right) / 2, 0}, 0, std::max(1.0, (right - left + 40) / drawnWidth) * size, size};
}

}  // namespace

// Artwork is drawn in rest coordinates, so the clip's origin goes where the bone puts the rest
// origin, not to `at`.
void Bone::carry(Clip& clip) const {
    clip.moveTo(map({}));
    clip.setRotation(angle);
    clip.setScale(scaleX, scaleY);
}

Skeleton solve(const Pose& pose, const Pose& earlier, double phase) {
    constexpr double longestCape = 135;
    Skeleton body = planted(pose);
    const Skeleton before = planted(earlier);
    const Point moved = body.head.at - before.head.at;
    const double trail =
        std::clamp(0.5 * moved.x + 0.35 * wrapped(before.head.angle - body.head.angle), -9.0, 9.0) -
        pose.wind;
    const double fall = std::clamp(moved.y, -14.0, 14.0);
    // The turn that brings a thing back to vertical: -20 for an angle of 20, fading to 0 as the
    // body lies down.
    const auto hanging = [](double angle) { return -wrapped(angle) * uprightness(angle); };

    body.weapon = heldWeapon(body);
    body.shield = {{}, body.arms[1].lower.map(rig::grip + Point{0, -5}), body.torso.angle};
    body.shadow = shadowUnder(body);
    body.skirt = skirtOver(body);

    const Point collar = body.torso.map(rig::collar);
    body.cape = {rig::collar, collar, body.torso.angle + 0.5 * hanging(body.torso.angle) + 1.3 * trail, 1,
                 room(collar, longestCape, body.torso.angle) * (1 - fall / 150)};
    const Point tailRoot = body.torso.map(rig::tailRoot);
    // Near the ground the tail eases away from the torso's line: a torso angle of 20 leads to -28,
    // one of -30 to -58.
    const double grounded = progress(tailRoot.y, -55, -25);
    const double tailAngle =
        std::lerp(wrapped(body.torso.angle), std::min(wrapped(body.torso.angle), 0.0) - 28, grounded);
    body.tail = {rig::tailRoot, tailRoot, tailAngle + 0.6 * trail - 0.7 * fall + 6 * wave(phase)};

    // Wings fold along a body that lies down.
    const double folded = (1 - progress(pose.lift, 0, 30)) * (1 - uprightness(body.torso.angle));
    body.wing = {rig::wingRoot, rig::wingRoot, pose.flap + 0.8 * fall + 3 * wave(phase) - 96 * folded};

    const double swing = std::clamp(0.55 * hanging(body.head.angle) + 0.7 * trail, -14.0, 14.0);
    body.hair = {rig::headCentre, rig::headCentre, swing};
    body.ponytail = {rig::headCentre, rig::headCentre, swing * 0.45};
    return body;
}

// The changes are all negations, so a second call undoes the first. Where the artwork is not
// mirrored its pivot is, so that it still meets the mirrored joint.
Skeleton facingRight(Skeleton body) {
    const auto turn = [](Bone& bone, bool mirrorArtwork) {
        bone.at.x = -bone.at.x;
        bone.angle = -bone.angle;
        (mirrorArtwork ? bone.scaleX : bone.pivot.x) *= -1;
    };
    for (Bone* bone : {&body.torso, &body.head, &body.shield, &body.cape, &body.shadow, &body.skirt,
                       &body.hair, &body.ponytail}) {
        turn(*bone, false);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        for (Bone* bone :
             {&body.arms[i].upper, &body.arms[i].lower, &body.legs[i].upper, &body.legs[i].lower}) {
            turn(*bone, true);
        }
    }
    turn(body.weapon, true);
    turn(body.tail, true);
    return body;
}

}  // namespace marovelle
