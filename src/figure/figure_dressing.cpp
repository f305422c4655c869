// The one routine that dresses a figure, wherever in the game it stands.

#include <algorithm>

#include "figure/figure.h"
#include "figure/rig.h"
#include "figure/tints.h"
#include "stage/stage.h"

namespace marovelle {
namespace {

constexpr int shortestHeight = 10;

// Everything on the head is stretched with it, so hair and hats fit every shape.
constexpr std::array<Size, 7> headShapes{
    {{1, 1}, {1.07, 0.97}, {0.94, 1.02}, {1.06, 1.06}, {0.93, 0.93}, {0.97, 1.09}, {1.09, 0.9}}};

}  // namespace

bool DressProfile::isWeaponPose(int stance) const {
    const auto within = [stance](int first, int last) { return stance >= first && stance <= last; };
    return weaponPoses != WeaponPoses::none && (within(182, 187) || within(196, 202) || within(409, 417) ||
                                                within(weaponPoses == WeaponPoses::from385 ? 385 : 386, 393));
}

void Figure::dress(const Character& look, Outlines& outlines, const DressProfile& profile) {
    // Works on the caller's outlines, which the skin, eye and part tints below all use, so it
    // comes before them.
    findOutlines(look, stage().once<Palettes>(), outlines);
    setHeight(look[Attribute::heightx].integer());
    shapeHead(look[Attribute::head].integer());
    face_->stopAt(look[Attribute::chin].integer());
    for (Picture* skin : skin_) {
        tintOutlined(*skin, look[Attribute::skincolor], outlines.skin);
    }
    eyes_->dress(look, outlines);
    for (const PartInfo& info : allParts()) {
        const int number = look[info.attribute].integer();
        for (NumberedPicture* picture : worn_[info.part]) {
            picture->stopAt(number);
            tintPart(*picture, info.part, look, outlines);
        }
        // An optional part that is not worn is hidden. The weapon is the exception: in a weapon
        // pose it stays visible even then.
        if (info.optional) {
            showPart(info.part,
                     number != notWorn || (info.part == Part::weapon &&
                                           profile.isWeaponPose(look[Attribute::stance].integer())));
        }
    }
    // These three read what the loop has just set: the hat's art and visibility, the art of the
    // weapon on the back, and whether the weapon in the hand is shown.
    tuckHair();
    slingWeapon();
    shapeHands();
    if (profile.shadow != DressProfile::Shadow::untouched) {
        shadow_->setVisible(profile.shadow == DressProfile::Shadow::shownAt1 ? look[Attribute::shadow] == 1
                                                                             : look[Attribute::shadow] != 2);
    }
}

void Figure::dress(const Character& look) {
    Outlines outlines;
    dress(look, outlines, {});
}

// A hat that covers the crown presses down the buns, spikes and curls that would stick out through it.
void Figure::tuckHair() {
    // Each of these points has to lie within the hat. If it misses even one, the hair keeps its
    // full outline.
    constexpr std::array<Point, 5> crown{{{0, -260}, {-34, -283}, {34, -283}, {-58, -256}, {58, -256}}};
    // The first share is the back of the hat, made in buildBackHair, so only its path is taken and
    // the section is left out.
    const Art hat{worn_[Part::hat].front()->art().path};
    const bool covered = worn_[Part::hat].front()->visible() && std::ranges::all_of(crown, [&](Point point) {
                             return stage().device.artwork.covers(hat, point);
                         });
    for (const Part part : {Part::fronthair, Part::rearhair}) {
        for (Picture* share : worn_[part]) {
            // Clearing matters as much as setting, or the stencil would outlast the hat that
            // needed it.
            share->setStencil(covered ? std::optional(Stencil{{"body/under-hat"}}) : std::nullopt);
        }
    }
}

void Figure::showPart(Part part, bool shown) {
    for (NumberedPicture* picture : worn_[part]) {
        picture->setVisible(shown);
    }
    // The clip round the wings and the pair of eyes are not in worn_, so they are switched
    // separately.
    if (part == Part::wings) {
        wings_->setVisible(shown);
    } else if (part == Part::eyes) {
        eyes_->setVisible(shown);
    }
}

void Figure::setHeight(int height) {
    // Height 10 scales the figure to 0.73 and the head clips by 1.18, so the head shrinks less, to
    // about 0.86. A height outside 1 to 10 leaves the earlier scales as they are.
    if (height >= 1 && height <= shortestHeight) {
        setScale(1 - 0.03 * (height - 1));
        for (const HeadClip& head : headClips_) {
            head.clip->setScale(1 + 0.02 * (height - 1));
        }
    }
}

void Figure::shapeHead(int shape) {
    const bool known = shape >= 1 && shape <= static_cast<int>(headShapes.size());
    // Shape 3 stretches the head to 0.94 by 1.02. An unknown number such as 0 or 8 takes the first
    // entry, which stretches nothing.
    const Size stretch = headShapes[known ? static_cast<std::size_t>(shape - 1) : 0];
    for (const HeadClip& head : headClips_) {
        head.clip->stopAt(shape);
        Bone{rig::neck, {}, 0, stretch.width, stretch.height}.carry(*head.shape);
    }
}

// Across the back, and pushed out far enough for even a small thing to show past the shoulder.
void Figure::slingWeapon() {
    constexpr double slant = -58;
    NumberedPicture& weapon = *worn_[Part::backweapon].front();
    const Rect drawn = stage().device.artwork.bounds(weapon.art());
    // The point this far below the weapon's top is pinned to the back. A drawing 100 tall gives
    // 62, raised to 84; one of 150 gives 93; one of 200 gives 124, cut to 105.
    const double reach = std::clamp(0.62 * drawn.height, 84.0, 105.0);
    Bone{{drawn.centre().x, drawn.y + reach}, rig::back + Point{0, 8}, slant}.carry(weapon);
}

}  // namespace marovelle
