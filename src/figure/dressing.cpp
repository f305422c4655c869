/*
 * Dresses figures for the different places of the game, each with a constant profile that settles
 * weapon poses and shadow. Except for imported characters, every route goes through
 * dressRemembering, which takes the kept outlines out of the root, lets Figure::dress work on them
 * and puts them back. updatechar also refreshes the profile words, finds the figure and stages it.
 * The staging has to come before the dressing, because a close-up changes the height that the
 * dressing then reads.
 */
#include "figure/dressing.h"

#include "stage/stage.h"
#include "stage/table.h"
#include "state/game_root.h"

namespace marovelle {
namespace {

using WeaponPoses = DressProfile::WeaponPoses;
using Shadow = DressProfile::Shadow;

// The two weapon ranges differ only at stance 385: with an empty hand, this profile still shows
// something there, while the town and studio profiles do not.
constexpr DressProfile homeProfile{WeaponPoses::from385, Shadow::shownAt1};
constexpr DressProfile townProfile{WeaponPoses::from386, Shadow::untouched};
constexpr DressProfile studioProfile{WeaponPoses::from386, Shadow::shownAt1};
constexpr DressProfile skitProfile{WeaponPoses::none, Shadow::shownAt1};
constexpr DressProfile importProfile{WeaponPoses::none, Shadow::hiddenAt2};

constexpr int closeUpHeight = 7;

struct ProfileLabels {
    explicit ProfileLabels(const Device& device)
        : table(Table::load("figure/labels.tsv", device.assets, device.messages)) {}
    Table table;
};

struct ImportedOutlines : Outlines {
    explicit ImportedOutlines(const Device& /*device*/) {}
};

// Remembers the outlines in the root: in a slot's own fields, or without a slot in the common ones.
void dressRemembering(Figure& figure, const Character& look, const DressProfile& profile,
                      std::optional<int> slot = {}) {
    GameRoot& root = GameRoot::of(figure);
    Outlines outlines;
    const std::array<std::pair<FieldAndList*, Value*>, 6> links{{{&root.skinoutline, &outlines.skin},
                                                                 {&root.hairoutline, &outlines.hair},
                                                                 {&root.eye1outline, &outlines.eye[0]},
                                                                 {&root.eye2outline, &outlines.eye[1]},
                                                                 {&root.pupil1outline, &outlines.pupil[0]},
                                                                 {&root.pupil2outline, &outlines.pupil[1]}}};
    // For slot 2 this gives, say, root.skinoutline[2], and without a slot the field itself. It
    // returns a reference, so it serves both for reading before the dressing and for writing after
    // it.
    const auto kept = [slot](FieldAndList& field) -> Value& { return slot ? field[*slot] : field; };
    for (const auto& [field, outline] : links) {
        *outline = kept(*field);
    }
    figure.dress(look, outlines, profile);
    for (const auto& [field, outline] : links) {
        kept(*field) = *outline;
    }
}

// Goes by the stance alone, not by whether the character has a weapon.
Flag weaponFlag(const Character& look, const DressProfile& profile) {
    return profile.isWeaponPose(look[Attribute::stance].integer()) ? Flag::on : Flag::off;
}

void showFrame(const GameRoot& root, std::string_view name, int frame) {
    if (Clip* clip = root.find(name)) {
        clip->stopAt(frame);
    }
}

void stageAtHome(GameRoot& root, Figure& figure) {
    Character& hero = root.character(root.slot);
    showFrame(root, "skitback", hero[Attribute::bg].integer());
    if (root.custompage >= CustomPage::hairstyle && root.custompage <= CustomPage::weapon) {
        figure.stopAt(1);
    } else if (root.numopen < HomeLayout::closeUp || root.numopen == HomeLayout::slotList) {
        showFrame(root, "faceopen", 1);
        // Taking an animated stance plays it from its start, so a redraw with an unchanged stance
        // must skip the call or the animation would jump back.
        if (root.oldpose[1] != hero[Attribute::stance]) {
            figure.takeStance(hero[Attribute::stance].integer());
            root.oldpose[1] = hero[Attribute::stance];
        }
    } else if (root.numopen == HomeLayout::closeUp || root.numopen == HomeLayout::secondCloseUp) {
        const bool first = root.numopen == HomeLayout::closeUp;
        showFrame(root, "faceopen", first ? 2 : 1);
        // The real height moves to oldheightx and 7 takes its place in the character itself. A
        // second pass in the same close-up would store 7 as the old height and lose the real one.
        // Height 7 gives the figure a scale of 0.82 and its head one of 1.12.
        root.oldheightx = std::exchange(hero[Attribute::heightx], closeUpHeight);
        figure.stopAt(first ? "break" : "break2");
    }
}

void updateLabels(GameRoot& root) {
    const auto translate = [&](Attribute attribute, Field& label) {
        // A number without a row leaves the label with its former word.
        if (const auto word = profileLabel(root.stage(), attribute, root.character(root.slot)[attribute])) {
            label = *word;
        }
    };
    translate(Attribute::job, root.currentjob);
    translate(Attribute::trait, root.currenttrait);
    translate(Attribute::relationship, root.currentrelationship);
}

}  // namespace

void updatechar(GameRoot& root) {
    const Character& hero = root.character(root.slot);
    updateLabels(root);
    root.showweapon = weaponFlag(hero, homeProfile);

    const Clip* holder = root.find("char");
    Figure* figure = holder != nullptr ? holder->find<Figure>("char") : nullptr;
    // The labels and the weapon flag have been updated by now, even when there is no figure to
    // draw.
    if (figure == nullptr) {
        return;
    }
    if (root.mapx == Screen::home) {
        stageAtHome(root, *figure);
    } else {
        figure->takeStance(hero[Attribute::stance].integer());
    }
    figure->chatx().hide();
    figure->emote().hide();
    dressRemembering(*figure, hero, homeProfile);
}

std::optional<std::string> profileLabel(Stage& stage, Attribute attribute, const Value& number) {
    const Table::Row* row = stage.once<ProfileLabels>().table.find(number.text());
    return row != nullptr ? std::optional(row->text(attributeInfo(attribute).name)) : std::nullopt;
}

void dressInTown(Figure& figure, const Character& look) {
    GameRoot::of(figure).showweapon = weaponFlag(look, townProfile);
    dressRemembering(figure, look, townProfile);
}

// Unlike dressInTown, this leaves the root's showweapon alone.
void dressInChat(Figure& figure, const Character& look) {
    dressRemembering(figure, look, townProfile);
}

void dressInStudio(Figure& figure, int slot) {
    GameRoot& root = GameRoot::of(figure);
    root.showweapon[slot] = weaponFlag(root.character(slot), studioProfile);
    dressRemembering(figure, root.character(slot), studioProfile, slot);
}

void dressInSkit(Figure& figure, int slot, const SkitFace& face) {
    using enum Attribute;
    // A separate Character object takes the skit's face, so nothing is written through the
    // reference that the root hands out.
    Character speaker(GameRoot::of(figure).character(slot));
    for (const auto& [feature, attribute] : skitFaceFeatures) {
        // With eyes 3 and mouth 0, the speaker gets eyes 3 and keeps the character's own mouth.
        if (face.*feature != 0) {
            speaker[attribute] = face.*feature;
        }
    }
    // These three come from the face even at 0. A wink of 0 leaves both eyes open.
    speaker[eyewink] = face.wink;
    speaker[eyecam] = face.cam;
    speaker[eyehigh] = face.high;
    dressRemembering(figure, speaker, skitProfile, slot);
}

void dressImported(Figure& figure, const Character& look) {
    figure.dress(look, figure.stage().once<ImportedOutlines>(), importProfile);
}

}  // namespace marovelle
