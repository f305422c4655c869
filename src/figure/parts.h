#pragma once
// The 27 parts that a character wears, and the one table of what each offers. Steppers, choosers, previews
// and randomisers all read it.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "stage/geometry.h"
#include "state/attribute.h"

namespace marovelle {

// clang-format off
enum class Part {
    fronthair, rearhair, backhair, ponytail, ahoge,
    eyes, pupil, eyebrows, mouth, blush,
    glasses, accessory, hat, other,
    shirt, sleeves, pants, belt, gloves, shoes,
    cape, scarf, wings, tail, weapon, backweapon, shield,
};
// clang-format on
constexpr std::size_t partCount = 27;

// Where a part's colours come from. Only `own` parts have a `colour` and a `secondColour`.
enum class Colouring { hair, eye, pupil, fixed, own };

constexpr int notWorn = 0;
constexpr int firstBoysHair = 201;

struct PartInfo {
    Part part;
    std::string_view name;  // of its attribute, and of its folder of artwork
    Attribute attribute;
    int last;       // the numbers run from 1 to this
    int lastBoys;   // and, unless this is 0, from `firstBoysHair` to this
    bool optional;  // may be `notWorn`
    Colouring colouring;
    Rect tile;  // the least that a chooser tile shows of the figure at rest; often empty
    std::optional<Attribute> colour = {};
    std::optional<Attribute> secondColour = {};

    bool offers(int number) const;
    std::vector<int> numbers() const;  // without `notWorn`
};

const std::array<PartInfo, partCount>& allParts();
const PartInfo& infoOf(Part part);

// Null if there is none.
const PartInfo* partNamed(std::string_view name);

template <class T>
struct PerPart : std::array<T, partCount> {
    T& operator[](Part part) { return this->at(static_cast<std::size_t>(part)); }
    const T& operator[](Part part) const { return this->at(static_cast<std::size_t>(part)); }
};

}  // namespace marovelle
