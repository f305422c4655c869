#pragma once
// What a field of the game holds: nothing, a number or a text. A saved game may put any kind into any
// field, so every way of reading a value is safe for all three.
//
//     root.o1 -= 5;
//     if (root.mutesfx == Flag::off) ...
//     figure.moveTo(root.xpos[pos].number(), root.ypos[pos].number());

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "stage/colour.h"

namespace marovelle {

// The two states of a flag. `off` is where it starts: not yet, not muted, not mirrored, not hidden.
enum class Flag { off = 1, on = 2 };

class Value {
public:
    // Where `integer` stops, which leaves room for sums and small products. Account numbers are larger:
    // read those with `number` or `text`.
    static constexpr int integerLimit = 100'000'000;

    // NOLINTBEGIN(google-explicit-constructor)
    Value() = default;
    template <class Number>
    requires(std::is_arithmetic_v<Number> || std::is_enum_v<Number>) Value(Number number)
        : kind_(Kind::number), number_(static_cast<double>(number)) {}
    Value(std::string text);
    Value(std::string_view text);
    Value(const char* text);
    Value(Colour colour);  // as "0xRRGGBB"
    Value(bool) = delete;
    // NOLINTEND(google-explicit-constructor)

    bool isSet() const { return kind_ != Kind::unset; }
    bool isNumber() const { return kind_ == Kind::number; }
    bool isText() const { return kind_ == Kind::text; }

    // A text reads as the decimal or "0x" number it spells, and as 0 if it is blank. Any other text, and
    // an unset value, is not a number.
    double number() const { return number_; }

    // The number, or the fallback if it is infinite or not a number.
    double numberOr(double fallback) const;

    // Without its fraction and within `integerLimit`; 0 if it is not a number.
    int integer() const;

    // The number modulo 2^32; 0 if it is infinite or not a number.
    std::uint32_t wrapped() const;

    template <class Enum>
    Enum as() const {
        return static_cast<Enum>(integer());
    }

    // A number in its shortest decimal form; empty if unset.
    std::string text() const;

    // Black for anything that is not a number.
    Colour colour() const { return wrapped(); }

    Value& operator+=(double amount) { return *this = number_ + amount; }
    Value& operator-=(double amount) { return *this = number_ - amount; }
    Value& operator*=(double factor) { return *this = number_ * factor; }
    Value& operator++() { return *this += 1; }
    Value& operator--() { return *this -= 1; }

    // Turns `Flag::off` into `Flag::on`, and anything else into `Flag::off`.
    void toggle();

    // Two texts compare exactly, and a text meets a number as a number. Unset equals only unset.
    friend bool operator==(const Value& left, const Value& right) { return left.equals(right); }
    friend std::partial_ordering operator<=>(const Value& left, const Value& right) {
        return left.number_ <=> right.number_;
    }

    // As a script would write it: a number, a text in quotes, or `unset`.
    friend std::ostream& operator<<(std::ostream& out, const Value& value);

private:
    enum class Kind { unset, number, text };

    bool equals(const Value& other) const;

    Kind kind_ = Kind::unset;
    double number_ = std::numeric_limits<double>::quiet_NaN();  // of a text too, so that it is read only once
    std::string text_;
};

}  // namespace marovelle
