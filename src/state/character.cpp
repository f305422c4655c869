#include "state/character.h"

namespace marovelle {
namespace {

const Character& unsetCharacter() {
    static const Character unset = [] {
        Character character;
        // Wipes the defaults that the constructor has just set.
        character.fill({});
        return character;
    }();
    return unset;
}

}  // namespace

Character::Character() {
    for (const AttributeInfo& info : allAttributes()) {
        (*this)[info.attribute] = info.initial;
    }
}

Character::Character(const Character& other) = default;
Character::Character(Character&& other) noexcept = default;
Character& Character::operator=(const Character& other) = default;
Character& Character::operator=(Character&& other) noexcept = default;
Character::~Character() = default;

bool Character::operator==(const Character& other) const = default;

void Character::fill(const Value& value) {
    values_.fill(value);
}

CharacterList::CharacterList(int count) : characters_(static_cast<std::size_t>(count)) {}

Character& CharacterList::operator[](Index number) {
    return has(number) ? characters_[number.offset()] : nobody_ = unsetCharacter();
}

const Character& CharacterList::operator[](Index number) const {
    return has(number) ? characters_[number.offset()] : unsetCharacter();
}

}  // namespace marovelle
