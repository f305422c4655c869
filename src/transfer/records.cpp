/*
 * Turns game state into forms of named values and reads replies of the same shape back into it.
 * The account's look and the single character share one writer and one reader, and differ only in
 * the attribute list and in the suffix put on each name. Both directions must use the same list
 * and suffix, or the reader asks for names that the form does not have.
 */
#include "transfer/records.h"

#include <span>

#include "figure/pose_book.h"
#include "transfer/protocol.h"
#include "transfer/record_names.h"

namespace marovelle {
namespace {

using enum AttributeKind;

const std::string accountSuffix = std::to_string(accountSlot);
const Value paletteBlack = "0x020202";

// The last still frames are moments of an animated pose. Those before them are close-ups, or unused.
bool namesPose(int stance) {
    return Index(stance).within(stillStanceCount) ||
           (stance >= firstAnimatedFrame && stance <= animatedStanceBase + animatedPoseCount);
}

void writeCharacter(Form& record, const Character& character, std::span<const AttributeInfo> attributes,
                    const std::string& suffix) {
    for (const AttributeInfo& info : attributes) {
        record.emplace_back(std::string(info.name) + suffix, toWire(character[info.attribute], info.kind));
    }
}

// Where the reply has no usable colour, the character keeps its own.
void readCharacter(const Form& reply, Character& character, std::span<const AttributeInfo> attributes,
                   const std::string& suffix) {
    for (const AttributeInfo& info : attributes) {
        if (Value value = fromWire(reply, std::string(info.name) + suffix, info.kind); value.isSet()) {
            character[info.attribute] = std::move(value);
        }
    }
    // Tests the stance whether it came from the reply or was there before, so the character leaves
    // with one that namesPose() accepts, or with 1.
    if (Value& stance = character[Attribute::stance]; !namesPose(stance.integer())) {
        stance = 1;
    }
}

}  // namespace

Form transferupload(GameRoot& root, const std::string& password) {
    // The password is the caller's and not `root.passx`, which the upload panel changes only once
    // the server has stored the record.
    Form record{{"passx", password}, {"firsttime2", toWire(root.firsttime2, integer)}};
    for (const auto& [name, kind] : progressFields()) {
        record.emplace_back(name, toWire(root.field(name), kind));
    }
    writeCharacter(record, root.character(accountSlot), lookAttributes(), accountSuffix);
    return record;
}

bool transferrestore(GameRoot& root, const Form& reply) {
    // The account is tested ahead of the first assignment, which is what lets a false return leave
    // the game untouched.
    if (const Value account = fromWire(reply, "accountx", integer);
        account < lowestCode || account > highestCode) {
        return false;
    }
    root.passx = fromWire(reply, "passx", text);
    // Unlike the look below, these are assigned without asking whether the reply had them, so no
    // earlier value is kept.
    for (const auto& [name, kind] : progressFields()) {
        root.field(name) = fromWire(reply, name, kind);
    }
    readCharacter(reply, root.character(accountSlot), lookAttributes(), accountSuffix);
    root.firsttime = Flag::on;
    root.firsttime2 = Flag::off;
    root.channel = 1;
    root.tutorial = Flag::on;
    root.slot = accountSlot;
    return true;
}

Form characterexport(const GameRoot& root, int code) {
    Form record{{"accountx", std::to_string(code)},
                {"secretid", toWire(root.secretid, text)},
                {"friendid", toWire(root.friendid, text)}};
    writeCharacter(record, root.character(root.slot), allAttributes(), "");
    return record;
}

Character characterimport(const Form& reply) {
    Character character;
    // Must come before the read, which leaves alone each attribute that it finds no value for.
    character.fill(paletteBlack);  // only the colours that the reply lacks stay so
    readCharacter(reply, character, allAttributes(), "");
    return character;
}

}  // namespace marovelle
