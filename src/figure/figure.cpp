// The figure's tree. `assets/art/FIGURE.md` tells artists the same from their side.

#include "figure/figure.h"

#include "figure/rig.h"
#include "stage/stage.h"

namespace marovelle {

// Builds the whole tree, then strikes the first pose. strike follows pointers that the build
// methods fill in, so it has to come last. The order of the wear calls matters as well, because
// posing picks the shares of a part by their position in worn_.
Figure::Figure(Place place) : Clip(std::move(place)), book_(stage().once<PoseBook>()) {
    shadow_ = &add<Picture>("shadow", "body/shadow");
    buildBackHair();
    buildTorso();
    legs_ = {buildLeg("thigh", "foot"), buildLeg("backthigh", "backfoot")};
    arms_ = {buildArm("shoulder", "handx"), buildArm("backshoulder", "backhand")};
    buildHead();
    wear(*this, Part::weapon);
    wear(*this, Part::shield);
    chatx_ = &add("chatx");
    emote_ = &add<Emote>("emote");
    emote_->hide();

    label("break", headCloseUpFrame);
    label("break2", faceCloseUpFrame);
    for (const PoseBook::Run& run : book_.runs()) {
        // takeStance looks these labels up. Run 3 becomes pose3, and gets pose3loop too if it has
        // an opening that is not repeated.
        const std::string name = "pose" + std::to_string(run.number);
        label(name, run.first);
        if (run.loopStart() != run.first) {
            label(name + "loop", run.loopStart());
        }
        setLength(run.last());
    }
    strike(book_.skeletonAt(frame()));
}

// Being listed in worn_ is what lets dress give the picture its number and colours, and showPart
// hide it. Without a name the picture takes that of its family.
NumberedPicture& Figure::wear(Clip& holder, Part part, std::string name, std::string section) {
    const std::string family(infoOf(part).name);
    auto& picture = holder.add<NumberedPicture>(name.empty() ? family : name, family, std::move(section));
    worn_[part].push_back(&picture);
    return picture;
}

Picture& Figure::addSkin(Clip& holder, const Art& art, std::string name) {
    auto& picture = holder.add<Picture>(std::move(name), "");
    picture.setArt(art);
    skin_.push_back(&picture);
    return picture;
}

// The inner shape is shifted by the neck, so that art drawn in the figure's coordinates has its
// neck at the joint's origin. Turning the joint or scaling the clip for the height then leaves the
// neck in place.
Figure::HeadClip Figure::addHeadClip(Clip& joint) {
    Clip& clip = joint.add(joint.name());
    Clip& shape = clip.add("");
    shape.moveTo(rig::neck * -1);
    return {&clip, &shape};
}

void Figure::buildBackHair() {
    backhair_ = &add("backhair");
    headClips_[1] = addHeadClip(*backhair_);
    Clip& shape = *headClips_[1].shape;
    wear(shape, Part::hat, "hatback", "back");
    wear(shape, Part::other, "otherback", "back");
    wear(shape, Part::ponytail);
    // Must be made before the front share in buildHead, since strike swings only the first share
    // of this part with the hair bone.
    wear(shape, Part::backhair);
}

void Figure::buildHead() {
    head_ = &add("head");
    headClips_[0] = addHeadClip(*head_);
    Clip& shape = *headClips_[0].shape;
    wear(shape, Part::backhair, "backhairfront", "front");
    wear(shape, Part::rearhair);
    face_ = &shape.add<NumberedPicture>("skinc", "chin");
    // The face is not made by addSkin, so it has to join the skin list here to be tinted with the
    // rest.
    skin_.push_back(face_);
    Picture& nose = addSkin(*face_, {"chin/1", "nose"}, "nose");
    wear(shape, Part::rearhair, "rearhaircap", "cap");
    Clip& blush = wear(shape, Part::blush);
    eyes_ = &shape.add<Eyes>("eyes");
    // A braced list is evaluated from left to right, so mouth, accessory and glasses are created
    // in this order. The clips listed slide as the head looks aside; the front shares of accessory
    // and glasses made further down do not.
    features_ = {&nose,
                 &blush,
                 eyes_,
                 &wear(shape, Part::mouth),
                 &wear(shape, Part::accessory),
                 &wear(shape, Part::glasses)};
    wear(shape, Part::fronthair);
    // Created after the front hair so as to lie over it, yet still moved with the face.
    features_.push_back(&wear(shape, Part::eyebrows));
    wear(shape, Part::rearhair, "rearhairfront", "front");
    wear(shape, Part::ponytail, "ponytailfront", "front");
    wear(shape, Part::ahoge);
    wear(shape, Part::accessory, "accessoryfront", "front");
    wear(shape, Part::glasses, "glassesfront", "front");
    wear(shape, Part::hat);
    wear(shape, Part::other);
}

void Figure::buildTorso() {
    wings_ = &add("wings");
    wear(*wings_, Part::wings, "wing1");
    wear(*wings_, Part::wings, "wing2");
    wear(*this, Part::cape);
    sling_ = &add("");
    wear(*sling_, Part::backweapon);
    wear(*this, Part::tail);
    // The skirts lie inside clips that the torso bone already carries, so the skirt bone adds only
    // their own movement.
    skirts_ = {&wear(*sling_, Part::shirt, "shirtback", "back"),
               &wear(*sling_, Part::belt, "beltback", "back")};

    body_ = &add("body");
    addSkin(*body_, {"body/skin"});
    wear(*body_, Part::pants);
    skirts_.push_back(&wear(*body_, Part::pants, "skirt", "skirt"));
    wear(*body_, Part::shirt);

    belt_ = &add("belt");
    skirts_.push_back(&wear(*belt_, Part::shirt, "shirt", "hem"));
    skirts_.push_back(&wear(*belt_, Part::belt, "overskirt", "skirt"));
    wear(*belt_, Part::belt);

    // These are direct children of the figure; whatever lies inside them moves along and needs no
    // entry.
    onTorso_ = {wings_,
                sling_,
                body_,
                belt_,
                &wear(*this, Part::cape, "capefront", "front"),
                &wear(*this, Part::scarf)};
    // Made after the front scarf, because restack gives a depth to the first share, which has to
    // be a direct child of the figure.
    wear(*sling_, Part::scarf, "scarfback", "back");
}

Figure::LimbClips Figure::buildArm(std::string upperName, std::string lowerName) {
    Clip& upper = add(std::move(upperName));
    addSkin(upper, {"body/skin", "upper"});
    wear(upper, Part::sleeves, "sleeves", "upper");

    Clip& lower = add(std::move(lowerName));
    addSkin(lower, {"body/skin", "lower"});
    // shapeHands later replaces the section of this picture and the gloved one with the hand shape
    // of the pose.
    Picture& bare = addSkin(lower, {"body/hands"}, "fingers");
    Picture& gloved = wear(lower, Part::gloves, "glovefingers");
    wear(lower, Part::gloves, "glove");
    wear(lower, Part::sleeves, "sleeves", "lower");
    wear(lower, Part::gloves, "glovecuff", "cuff");
    return {&upper, &lower, {&bare, &gloved}};
}

Figure::LimbClips Figure::buildLeg(std::string upperName, std::string lowerName) {
    // The thigh has the trousers' frame and colours. Their cloth is a child of it, so as to cover the skin.
    Clip& upper = wear(*this, Part::pants, std::move(upperName), "none");
    addSkin(upper, {"body/skin", "thigh"});
    wear(upper, Part::shoes, "stocking", "thigh");
    wear(upper, Part::pants, "pants", "thigh");

    Clip& lower = add(std::move(lowerName));
    addSkin(lower, {"body/skin", "shin"});
    wear(lower, Part::shoes, "sock", "sock");
    wear(lower, Part::pants, "pants", "shin");
    wear(lower, Part::shoes, "shoe");
    // The hand pointers stay null for a leg, which is why shapeHands visits only the arms.
    return {&upper, &lower};
}

}  // namespace marovelle
