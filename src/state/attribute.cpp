/*
 * Expands the attribute rows into one static table and serves lookups and leading sections of it.
 * The `Attribute` enum comes from the same rows in the same order, so an attribute's value is also
 * its index here.
 */
#include "state/attribute.h"

#include <algorithm>

namespace marovelle {
namespace {

std::span<const AttributeInfo> attributesUpTo(Attribute last) {
    return allAttributes().first(static_cast<std::size_t>(last) + 1);
}

#define MAROVELLE_ROW(...) +1
// Each row expands to `+1`, so the sum is the number of look rows.
constexpr std::size_t lookCount = 0 MAROVELLE_LOOK_ATTRIBUTES(MAROVELLE_ROW);
#undef MAROVELLE_ROW

}  // namespace

std::span<const AttributeInfo> allAttributes() {
#define MAROVELLE_ROW(name, kind, initial, preset) \
    {Attribute::name, #name, AttributeKind::kind, initial, preset},
    static const AttributeInfo table[] = {MAROVELLE_ATTRIBUTES(MAROVELLE_ROW)};
#undef MAROVELLE_ROW
    return table;
}

std::span<const AttributeInfo> lookAttributes() {
    return allAttributes().first(lookCount);
}

std::span<const AttributeInfo> coreAttributes() {
    return attributesUpTo(Attribute::haircoloracc);
}

const AttributeInfo& attributeInfo(Attribute attribute) {
    return allAttributes()[static_cast<std::size_t>(attribute)];
}

const AttributeInfo* findAttribute(std::string_view name) {
    const auto table = allAttributes();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [name](const AttributeInfo& row) { return row.name == name; });
    return found == table.end() ? nullptr : &*found;
}

Attribute answerAttribute(int number) {
    const int first = static_cast<int>(Attribute::answer1x);
    // Relies on the answer rows being consecutive: 3 gives `answer3x`, 0 gives `answer1x` and 12
    // gives `answer8x`.
    return static_cast<Attribute>(first + std::clamp(number, 1, answerCount) - 1);
}

}  // namespace marovelle
