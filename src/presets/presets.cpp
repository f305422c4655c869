/*
 * Copies a preset's row onto a character, turning palette numbers into colours on the way.
 * presetgo works through the root: the row found for pickpreset lands in presetscratch, and is
 * applied from there to the player's slot or to the NPC looks. presetLook does the same with a row
 * of its own and leaves the root's fields alone.
 */
#include "presets/presets.h"

#include "figure/dressing.h"
#include "figure/palette.h"
#include "presets/preset_table.h"
#include "stage/stage.h"
#include "state/game_root.h"

namespace marovelle {
namespace {

constexpr int firstStanceRefused = 206;
constexpr int presetWithoutHighlights = 48;

std::optional<std::string> presetcolor(const Palettes& palettes, Attribute attribute, int index) {
    const bool skin = attribute == Attribute::skincolor;
    // Palette numbers count from 1, and the highest one depends on which palette the attribute
    // uses.
    if (index < 1 || index > (skin ? palettes.skinpalette.swatches() : layerOffIndex)) {
        return std::nullopt;
    }
    return (skin ? palettes.skinpalette : palettes.mainpalette).colour(index);
}

// 205 is the last stance let through; from 206 on it becomes 1.
void limitStance(Character& row) {
    if (row[Attribute::stance] >= firstStanceRefused) {
        row[Attribute::stance] = 1;
    }
}

// A colour number outside its palette leaves that colour as it was.
void applyRow(Stage& stage, const Character& row, const Value& number, Character& target) {
    for (const AttributeInfo& info : coreAttributes()) {
        const Value& value = row[info.attribute];
        if (info.kind != AttributeKind::colour) {
            target[info.attribute] = value;
        } else if (const auto colour = presetcolor(stage.once<Palettes>(), info.attribute, value.integer())) {
            target[info.attribute] = *colour;
        }
    }
    // These are the same whatever the row says, so they must follow the loop, which would
    // overwrite them. Only preset 48 gets 2 for `eyehigh`.
    target[Attribute::head] = 1;
    target[Attribute::chin] = 1;
    target[Attribute::eyehigh] = number == presetWithoutHighlights ? 2 : 1;
    target[Attribute::eyecam] = 1;
    target[Attribute::eyewink] = 0;
}

// Without a row presetscratch is left untouched, which is how the last one comes to be applied
// again.
void lookUpPick(GameRoot& root) {
    if (auto row = root.stage().once<PresetTable>().row(root.pickpreset.integer())) {
        root.presetscratch = std::move(*row);
    }
    limitStance(root.presetscratch);
}

// Fills the place that npcload names, and after place 1 calls itself once for place 2, so npcload
// ends as 2. Any value but 1 fills from npcchar[2].
void fillNpcPlace(GameRoot& root) {
    root.pickpreset = root.npcpresetx[root.npcchar[root.npcload == 1 ? 1 : 2]];
    lookUpPick(root);
    // By now pickpreset and presetscratch have changed, even if neither place has an NPC.
    if (!(root.npcchar[1] >= 1 || root.npcchar[2] >= 1)) {
        return;
    }
    applyRow(root.stage(), root.presetscratch, root.pickpreset, root.npcLook(root.npcload));
    if (auto* figures = root.find<NpcFigures>("")) {
        figures->updatenpcs();
    }
    if (root.npcload == 1) {
        root.npcload = 2;
        fillNpcPlace(root);
    }
}

}  // namespace

void presetgo(GameRoot& root) {
    if (root.mapx == Screen::razo) {
        fillNpcPlace(root);
        return;
    }
    lookUpPick(root);
    if (root.mapx == Screen::title || root.mapx == Screen::home) {
        applyRow(root.stage(), root.presetscratch, root.pickpreset, root.character(root.slot));
    }
    if (root.mapx == Screen::home) {
        updatechar(root);
    }
}

Character presetLook(Stage& stage, int number) {
    Character look;
    if (auto row = stage.once<PresetTable>().row(number)) {
        limitStance(*row);
        applyRow(stage, *row, number, look);
    }
    return look;
}

}  // namespace marovelle
