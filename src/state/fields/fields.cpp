// The declarations that take more than a line.

#include <string>

#include "state/fields/character_fields.h"
#include "state/fields/dressup_fields.h"
#include "state/fields/preset_fields.h"
#include "state/fields/progress_fields.h"

namespace marovelle {
namespace {

// The two eyes, and the two pupils, are marked as one part with a second colour.
std::string markerName(const AttributeInfo& info) {
    switch (info.attribute) {
        case Attribute::eye1color:
            return "eyecoloron";
        case Attribute::eye2color:
            return "eyecoloralton";
        case Attribute::pupil1color:
            return "pupilcoloron";
        case Attribute::pupil2color:
            return "pupilcoloralton";
        default:
            return std::string(info.name) + "on";
    }
}

}  // namespace

CharacterFields::CharacterFields() {
    for (int slot = 1; slot <= swapSlot; ++slot) {
        // The last slot is declared by name like the others, but no save takes it.
        const SaveGroup group = slot == swapSlot ? SaveGroup::none : SaveGroup::characters;
        for (const AttributeInfo& info : allAttributes()) {
            declareField(std::string(info.name) + std::to_string(slot), characters[slot][info.attribute],
                         group);
        }
    }
    for (int place = 1; place <= npcPlaceCount; ++place) {
        for (const AttributeInfo& info : lookAttributes()) {
            // With no group given, these looks are not saved; the prefix keeps their names apart
            // from those of the slots.
            declareField("npc" + std::string(info.name) + std::to_string(place),
                         npcLooks[place][info.attribute]);
        }
    }
}

DressupFields::DressupFields() {
    // The markers are declared without a save group, so the registry records no default for them.
    // This call sets their starting values, and calling it again restores them.
    clearSwatchMarkers();
    for (const AttributeInfo& info : allAttributes()) {
        if (info.kind == AttributeKind::colour) {
            declareField(markerName(info), swatchMarkers[info.attribute]);
        }
    }
}

void DressupFields::clearSwatchMarkers() {
    swatchMarkers.fill(noSwatch);
    // Has to follow fill(), which gives each marker 121; the skin palette is shorter, so its
    // marker is 51.
    swatchMarkers[Attribute::skincolor] = noSkinSwatch;
}

PresetFields::PresetFields() {
    resetPresetScratch();
    for (const AttributeInfo& info : coreAttributes()) {
        declareField(std::string(info.presetField), presetscratch[info.attribute]);
    }
}

void PresetFields::resetPresetScratch() {
    using enum Attribute;
    presetscratch = Character();
    presetscratch[namex] = "Name";
    // Runs before the fixed numbers below, which it would otherwise overwrite for any core colour
    // among them.
    for (const AttributeInfo& info : coreAttributes()) {
        if (info.kind == AttributeKind::colour) {
            presetscratch[info.attribute] = info.initial.integer();
        }
    }
    // These differ from the numbers that a blank character's colours spell.
    presetscratch[sleevescolor] = presetscratch[sleevescoloralt] = 13;
    presetscratch[skincolor] = 2;
    presetscratch[haircolorfade] = presetscratch[haircoloracc] = 20;
}

// Offset n - 1 holds the default of counter n: 5000 belongs to counter 12, and the closing ones to
// 48, 49 and 50. Adding or dropping a value shifts all that follow, and a counter past 50 would
// start again from the first value.
Defaults counterDefaults() {
    // clang-format off
    return {0,    0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 5000, 0, 0, 0, 0, 0, 0, 0, 0,
            0,    0, 0, 0, 0, 0, 0, 0, 0, 0,
            0,    0, 0, 0, 0, 0, 0, 0, 0, 0,
            0,    0, 0, 0, 0, 0, 0, 1, 1, 1};
    // clang-format on
}

// False for 6 and for 26 to 47. FieldFamily asks once per first index and declares the refused
// counters with SaveGroup::none.
bool isSavedCounter(int number) {
    return number != 6 && (number <= 25 || number >= 48);
}

}  // namespace marovelle
