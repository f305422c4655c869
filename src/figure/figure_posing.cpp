// How the figure follows its frames.

#include <cmath>

#include "figure/figure.h"
#include "figure/rig.h"

namespace marovelle {
namespace {

// An arm lifted further than this passes in front of the head and the collar.
constexpr double raisedSwing = 80;

// The close-ups enlarge the figure about the middle of its head.
void enlarge(Clip& clip, double zoom) {
    // A child at the head's centre lands exactly here at either zoom, and the others spread out
    // from it. The zoom multiplies the scale a child already has, so it must be applied just once
    // to a freshly struck pose.
    constexpr Point middleOfScreen{0, -205};
    clip.moveTo(middleOfScreen + (clip.position() - rig::headCentre) * zoom);
    clip.setScale(clip.scaleX() * zoom, clip.scaleY() * zoom);
}

}  // namespace

void Figure::takeStance(int stance) {
    // Up to the base, stance and frame are the same number. Above it, the base plus 3 looks for
    // the label pose3, and a stance without a label shows frame 1.
    if (stance <= animatedStanceBase) {
        stopAt(stance);
    } else if (const auto first = frameOf("pose" + std::to_string(stance - animatedStanceBase))) {
        playFrom(*first);
    } else {
        stopAt(1);
    }
}

void Figure::arrange() {
    // The last frame of a run sends the clip back to the loop's start and is not struck here.
    if (const PoseBook::Run* run = book_.runAt(frame()); run != nullptr && frame() == run->last()) {
        playFrom(run->loopStart());
        return;
    }
    strike(book_.skeletonAt(frame()));
    for (const auto& child : children()) {
        // These two are placed from the head before it is enlarged, and keep their own size in the
        // close-ups.
        if (child.get() == chatx_ || child.get() == emote_) {
            continue;
        }
        // Alpha is written on the other frames too, so that the body comes back after the head
        // close-up.
        child->setAlpha(frame() != headCloseUpFrame || child.get() == head_ || child.get() == backhair_ ? 1
                                                                                                        : 0);
        if (frame() == headCloseUpFrame || frame() == faceCloseUpFrame) {
            enlarge(*child, frame() == headCloseUpFrame ? 1.55 : 1.9);
        }
    }
}

void Figure::strike(const Skeleton& posed) {
    const Skeleton body = facingRight(posed);
    const Pose& pose = body.pose;
    for (Clip* clip : onTorso_) {
        body.torso.carry(*clip);
    }
    for (Clip* clip : skirts_) {
        body.skirt.carry(*clip);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        body.arms[i].upper.carry(*arms_[i].upper);
        body.arms[i].lower.carry(*arms_[i].lower);
        body.legs[i].upper.carry(*legs_[i].upper);
        body.legs[i].lower.carry(*legs_[i].lower);
        arms_[i].shape = pose.arms[i].hand;
    }
    shapeHands();
    // Head and back hair are separate joints so that the body can lie between them. The same bone
    // keeps them together.
    body.head.carry(*head_);
    body.head.carry(*backhair_);
    for (Clip* feature : features_) {
        feature->moveTo(pose.lookAside, -pose.lookUp);
    }
    body.hair.carry(*worn_[Part::backhair].front());
    for (Clip* share : worn_[Part::ponytail]) {
        body.ponytail.carry(*share);
    }
    const Bone& wing = body.wing;
    wing.carry(*worn_[Part::wings][0]);
    // The second wing mirrors the first: one at (12, -180) turned by 30 gives (-12, -180) and -30,
    // with its width reversed.
    Bone{wing.pivot, {-wing.at.x, wing.at.y}, -wing.angle, -1}.carry(*worn_[Part::wings][1]);
    body.cape.carry(*worn_[Part::cape].front());
    body.tail.carry(*worn_[Part::tail].front());
    body.weapon.carry(*worn_[Part::weapon].front());
    body.shield.carry(*worn_[Part::shield].front());
    body.shadow.carry(*shadow_);
    anchorToHead(chatxFromNeck_, emoteFromNeck_);
    restack(pose);
}

// Stores the distances as well as applying them, because strike calls this again with the stored
// ones each time it has moved the head.
void Figure::anchorToHead(Point chatx, Point emote) {
    chatxFromNeck_ = chatx;
    emoteFromNeck_ = emote;
    chatx_->moveTo(head_->position() + chatx);
    emote_->moveTo(head_->position() + emote);
}

// A hand that holds something is closed round it, whatever the pose.
void Figure::shapeHands() {
    for (const LimbClips& arm : arms_) {
        // Only the first arm carries the weapon. dress calls this method after settling the
        // weapon's visibility and strike after storing new hand shapes, since either can change
        // the hand.
        const bool holding = &arm == &arms_[0] && worn_[Part::weapon].front()->visible();
        const std::string_view shape =
            handNames.at(static_cast<std::size_t>(holding ? Hand::fist : arm.shape));
        for (Picture* hand : arm.hand) {
            hand->setArt({hand->art().path, std::string(shape)});
        }
    }
}

// Numbers the figure's clips from back to front. Each arm, the weapon and the shield turn up under
// conditions that exclude each other and leave no gap, so each gets one depth in a pass. A changed
// condition must keep that true.
void Figure::restack(const Pose& pose) {
    std::size_t next = 0;
    const auto stack = [&](std::initializer_list<Clip*> clips, bool wanted = true) {
        for (Clip* clip : clips) {
            if (wanted) {
                clip->setDepth(next++);
            }
        }
    };
    const auto first = [this](Part part) { return worn_[part].front(); };
    const auto behind = [&](std::size_t i) { return pose.arms[i].depth == Depth::behind; };
    // A swing of -95 counts as raised, one of exactly 80 does not.
    const auto raised = [&](std::size_t i) { return std::abs(pose.arms[i].swing) > raisedSwing; };

    stack({shadow_, backhair_, wings_, first(Part::cape), first(Part::tail), sling_});
    stack({arms_[1].upper, arms_[1].lower, first(Part::shield)}, behind(1));
    stack({arms_[0].upper, first(Part::weapon), arms_[0].lower}, behind(0));
    // Index 1 goes before 0, so the second limb of a pair lies behind the first.
    for (const std::size_t i : {1U, 0U}) {
        stack({legs_[i].lower}, pose.legs[i].depth == Depth::behind);
    }
    for (const std::size_t i : {1U, 0U}) {
        stack({legs_[i].upper});
        stack({legs_[i].lower}, pose.legs[i].depth == Depth::usual);
    }
    stack({body_, belt_});
    for (const std::size_t i : {1U, 0U}) {
        stack({legs_[i].lower}, pose.legs[i].depth == Depth::over);
    }
    for (const std::size_t i : {1U, 0U}) {
        stack({arms_[i].upper}, !behind(i) && !raised(i));
    }
    stack({worn_[Part::cape].back(), first(Part::scarf), head_});
    for (const std::size_t i : {1U, 0U}) {
        stack({arms_[i].upper}, !behind(i) && raised(i));
    }
    // The weapon goes in before the hand, so that the fingers close over it. The shield comes
    // after the hands and covers them.
    stack({first(Part::weapon)}, !behind(0));
    stack({arms_[1].lower}, !behind(1));
    stack({arms_[0].lower}, !behind(0));
    stack({first(Part::shield)}, !behind(1));
}

}  // namespace marovelle
