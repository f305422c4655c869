#pragma once
// The ways to declare a field: once, as a member, with its name, range, default and save group.
//
//     Field slot{this, "slot", 1, SaveGroup::progress};          root.slot
//     FieldList xp{this, "xp#", 150, 0, SaveGroup::progress};    root.xp[npc]
//     FieldGrid npcmsgx{this, "npcmsg#x#", {3, 2}, "Hello!"};    root.npcmsgx(line, place)
//
// Each '#' stands for an index, counted from 1, and the member is called what is left without them.
// An index out of range reads as unset, and what is written there goes nowhere.

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "state/field_registry.h"
#include "state/value.h"

namespace marovelle {

// A number or another field used as an index: `root.stance[root.slot]`.
class Index {
public:
    // NOLINTBEGIN(google-explicit-constructor)
    Index(int number) : number_(number) {}
    Index(const Value& value);  // out of every range unless it is a whole number
    // NOLINTEND(google-explicit-constructor)

    bool within(int count) const { return number_ >= 1 && number_ <= count; }
    std::size_t offset() const { return static_cast<std::size_t>(number_) - 1; }

private:
    int number_;
};

class Field : public Value {
public:
    Field(FieldRegistry* registry, std::string_view name, const Value& initial = {},
          SaveGroup group = SaveGroup::none);
    Field(const Field&) = delete;
    ~Field();

    Field& operator=(const Field& other) { return *this = static_cast<const Value&>(other); }
    Field& operator=(const Value& value);

    // Back to the declared default.
    void reset() { *this = initial_; }

private:
    Value initial_;
};

// The defaults of a family: one for all, or a list that follows the first index and repeats.
class Defaults {
public:
    Defaults() : Defaults({Value()}) {}
    // NOLINTBEGIN(google-explicit-constructor)
    template <class T>
    requires std::is_convertible_v<const T&, Value> Defaults(const T& value) : Defaults({Value(value)}) {}
    // NOLINTEND(google-explicit-constructor)
    Defaults(std::initializer_list<Value> values);

    const Value& at(std::size_t offset) const { return values_[offset % values_.size()]; }

private:
    std::vector<Value> values_;
};

// What lists and grids have in common.
class FieldFamily {
public:
    struct Range {
        int first;
        int second = 1;
        int third = 1;
    };

    FieldFamily(const FieldFamily&) = delete;
    FieldFamily& operator=(const FieldFamily&) = delete;

    // How far the first index goes.
    int size() const { return range_.first; }
    const Defaults& defaults() const { return defaults_; }

    void fill(const Value& value);

    // Back to the declared defaults.
    void reset();

protected:
    // Where it is given, says by the first index which members the save group takes.
    using IsSaved = bool (*)(int);

    FieldFamily(FieldRegistry* registry, std::string_view pattern, Range range, Defaults defaults,
                SaveGroup group, IsSaved isSaved = nullptr);
    ~FieldFamily();

    Value& cell(Index first, Index second, Index third);
    const Value& cell(Index first, Index second, Index third) const;

private:
    std::size_t position(Index first, Index second, Index third) const;

    Range range_;
    Defaults defaults_;
    std::vector<Value> cells_;
    Value nowhere_;
};

class FieldList : public FieldFamily {
public:
    FieldList(FieldRegistry* registry, std::string_view pattern, int count, Defaults defaults = {},
              SaveGroup group = SaveGroup::none, IsSaved isSaved = nullptr);

    Value& operator[](Index index) { return cell(index, 1, 1); }
    const Value& operator[](Index index) const { return cell(index, 1, 1); }
};

// A family with two or three indices, given in the order that they have in the name.
class FieldGrid : public FieldFamily {
public:
    FieldGrid(FieldRegistry* registry, std::string_view pattern, Range range, Defaults defaults = {},
              SaveGroup group = SaveGroup::none);

    Value& operator()(Index first, Index second, Index third = 1) { return cell(first, second, third); }
    const Value& operator()(Index first, Index second, Index third = 1) const {
        return cell(first, second, third);
    }
};

// A field, and a list of separate fields that happens to share its name: `rndrate` and `rndrate[draw]`.
class FieldAndList : public Field {
public:
    FieldAndList(FieldRegistry* registry, std::string_view name, int count, const Value& initial = {},
                 SaveGroup listGroup = SaveGroup::none);

    FieldAndList& operator=(const FieldAndList& other) {
        Field::operator=(other);
        return *this;
    }
    using Field::operator=;

    Value& operator[](Index index) { return list[index]; }
    const Value& operator[](Index index) const { return list[index]; }

    FieldList list;
};

}  // namespace marovelle
