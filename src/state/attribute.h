#pragma once
// The 94 attributes of a character, in the order in which they travel. The one table of them, in
// `attribute_rows.h`, gives the `Attribute` enum, the members of the root (`root.hat[slot]`), the defaults,
// the keys of the saved game and the names that the transfer server takes.

#include <span>
#include <string_view>

#include "state/attribute_rows.h"
#include "state/value.h"

namespace marovelle {

enum class Attribute {
#define MAROVELLE_ROW(name, ...) name,
    MAROVELLE_ATTRIBUTES(MAROVELLE_ROW)
#undef MAROVELLE_ROW
};

struct AttributeInfo {
    Attribute attribute;
    std::string_view name;
    AttributeKind kind;
    Value initial;
    std::string_view presetField;  // empty outside the core
};

constexpr int attributeCount = static_cast<int>(Attribute::answer8x) + 1;
constexpr int answerCount = 8;

std::span<const AttributeInfo> allAttributes();

// The first 82, up to `chin`: what a preset sets, an NPC has and an account carries.
std::span<const AttributeInfo> lookAttributes();

// The first 77, up to `haircoloracc`: what a row of the preset table and the code sheet hold.
std::span<const AttributeInfo> coreAttributes();

const AttributeInfo& attributeInfo(Attribute attribute);

// Null if no attribute has this name. For reading tables.
const AttributeInfo* findAttribute(std::string_view name);

// `answer1x` to `answer8x`; any other number gives the nearest.
Attribute answerAttribute(int number);

}  // namespace marovelle
