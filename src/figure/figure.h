#pragma once
// The layered, posable drawing of one character, about 295 units tall with its origin between the feet. Its
// frame is the stance, and `dress` gives it a character's parts and colours, which it keeps through every
// frame. By custom it is the child `char` of a holder that a screen places, zooms and flips.

#include <array>
#include <vector>

#include "figure/emote.h"
#include "figure/eyes.h"
#include "figure/pose_book.h"

namespace marovelle {

// How one use of the figure dresses it; `dressing.h` has the uses.
struct DressProfile {
    enum class WeaponPoses { none, from385, from386 };
    enum class Shadow { untouched, shownAt1, hiddenAt2 };

    WeaponPoses weaponPoses = WeaponPoses::from385;  // in which an empty hand still holds something
    Shadow shadow = Shadow::shownAt1;

    bool isWeaponPose(int stance) const;
};

class Figure : public Clip {
public:
    explicit Figure(Place place);

    // Shows a still stance, or plays an animated one from its start.
    void takeStance(int stance);

    // Everything but the stance: height, parts, eyes, colours. Screens call it through `dressing.h`.
    // The figure's scale comes from the height and is positive, so mirror it afterwards.
    void dress(const Character& look, Outlines& outlines, const DressProfile& profile);

    // For a picker or a preview, which remembers no outlines.
    void dress(const Character& look);

    // Every share of a part, wherever in the tree it lies.
    void showPart(Part part, bool shown);

    Clip& head() const { return *head_; }  // the joint, at the neck
    Clip& faceSkin() const { return *face_; }
    Clip& mouth() const { return *worn_[Part::mouth].front(); }
    Clip& shadow() const { return *shadow_; }

    // Empty, above the head, for a name tag and a speech bubble.
    Clip& chatx() const { return *chatx_; }

    // Hidden at first.
    Emote& emote() const { return *emote_; }

    // Where `chatx` and `emote` lie from the neck. They keep these distances as the head moves.
    void anchorToHead(Point chatx, Point emote);

protected:
    void arrange() override;

private:
    struct LimbClips {
        Clip* upper = nullptr;
        Clip* lower = nullptr;
        std::array<Picture*, 2> hand{};  // bare and gloved
        Hand shape = Hand::rest;
    };

    // A head clip: its frame is the head's shape, which its `shape` takes, and its scale is the height's.
    struct HeadClip {
        Clip* clip = nullptr;
        Clip* shape = nullptr;
    };

    NumberedPicture& wear(Clip& holder, Part part, std::string name = {}, std::string section = {});
    Picture& addSkin(Clip& holder, const Art& art, std::string name = "skinc");
    static HeadClip addHeadClip(Clip& joint);
    void buildBackHair();
    void buildHead();
    void buildTorso();
    LimbClips buildArm(std::string upperName, std::string lowerName);
    LimbClips buildLeg(std::string upperName, std::string lowerName);

    void setHeight(int height);
    void shapeHead(int shape);
    void tuckHair();
    void slingWeapon();

    void strike(const Skeleton& posed);
    void shapeHands();
    void restack(const Pose& pose);

    const PoseBook& book_;
    PerPart<std::vector<NumberedPicture*>> worn_;
    std::vector<Picture*> skin_;
    std::vector<Clip*> features_;  // what slides across the face as it turns
    std::vector<Clip*> skirts_;
    std::vector<Clip*> onTorso_;
    std::array<HeadClip, 2> headClips_;
    std::array<LimbClips, 2> arms_;
    std::array<LimbClips, 2> legs_;
    Eyes* eyes_ = nullptr;
    Picture* face_ = nullptr;
    Clip* head_ = nullptr;
    Clip* backhair_ = nullptr;
    Clip* body_ = nullptr;
    Clip* belt_ = nullptr;
    Clip* wings_ = nullptr;
    Clip* sling_ = nullptr;
    Clip* shadow_ = nullptr;
    Clip* chatx_ = nullptr;
    Emote* emote_ = nullptr;
    Point chatxFromNeck_{0, -150};
    Point emoteFromNeck_;
};

}  // namespace marovelle
