#pragma once
// One character: a value for each attribute. `root.character(slot)` and `root.npcLook(place)` refer to
// the root's own; one made anywhere else, for a thumbnail or a preview, starts with the defaults.
//
//     Character& hero = root.character(root.slot);
//     hero[Attribute::hat] = 3;

#include <array>
#include <vector>

#include "state/attribute.h"
#include "state/field.h"

namespace marovelle {

class Character {
public:
    Character();

    // Explicit, so that an edit meant for a slot is never made to a copy by accident.
    explicit Character(const Character& other);  // NOLINT(google-explicit-constructor)
    Character(Character&& other) noexcept;
    Character& operator=(const Character& other);
    Character& operator=(Character&& other) noexcept;
    ~Character();

    Value& operator[](Attribute attribute) { return values_[static_cast<std::size_t>(attribute)]; }
    const Value& operator[](Attribute attribute) const {
        return values_[static_cast<std::size_t>(attribute)];
    }

    bool operator==(const Character& other) const;

    void fill(const Value& value);

private:
    std::array<Value, attributeCount> values_;
};

// Characters numbered from 1. Any other number gives one that is all unset and keeps nothing.
class CharacterList {
public:
    explicit CharacterList(int count);

    Character& operator[](Index number);
    const Character& operator[](Index number) const;

private:
    bool has(Index number) const { return number.within(static_cast<int>(characters_.size())); }

    std::vector<Character> characters_;
    Character nobody_;
};

// One attribute across a list of characters: the `hat` of `root.hat[slot]`.
class AttributeColumn {
public:
    AttributeColumn(CharacterList& list, Attribute attribute) : list_(list), attribute_(attribute) {}

    Value& operator[](Index number) { return list_[number][attribute_]; }
    const Value& operator[](Index number) const {
        return static_cast<const CharacterList&>(list_)[number][attribute_];
    }

private:
    CharacterList& list_;
    Attribute attribute_;
};

}  // namespace marovelle
