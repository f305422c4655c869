/*
 * Implements a value that may be unset, a number or a text. A text is parsed once, on
 * construction, and its number is kept beside it, so the numeric readers work from `number_`
 * whatever the kind. What cannot be read becomes not-a-number, and each reader then settles how
 * that appears: `integer` and `wrapped` give 0, `numberOr` gives the fallback.
 */
#include "state/value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <utility>

#include "stage/text.h"

namespace marovelle {
namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr std::string_view hexPrefix = "0x";

// A bare "0x" or any character that is not a hexadecimal digit makes the whole text not a number.
// "FF" is read as 15, then 15 * 16 + 15 = 255.
double readHexadecimal(std::string_view digits) {
    double number = digits.empty() ? notANumber : 0;
    for (const char digit : digits) {
        const auto worth = parseInt({&digit, 1}, 16);
        if (!worth) {
            return notANumber;
        }
        number = number * 16 + *worth;
    }
    return number;
}

double readNumber(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) {
        return 0;
    }
    if (text.starts_with(hexPrefix)) {
        return readHexadecimal(text.substr(hexPrefix.size()));
    }
    // Drops the plus of "+5" but not that of "+-5", which would otherwise be read as -5.
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    return parseNumber(text).value_or(notANumber);
}

std::string writeNumber(double number) {
    if (std::isnan(number)) {
        return "NaN";
    }
    if (number == 0) {
        return "0";  // never "-0"
    }
    std::array<char, 400> digits{};  // the longest double, written out in full, takes 327
    // Fixed notation without a precision writes the fewest digits that read back as the same
    // double, and no exponent.
    const auto written =
        std::to_chars(digits.data(), digits.data() + digits.size(), number, std::chars_format::fixed);
    return {digits.data(), written.ptr};
}

std::string writeColour(Colour colour) {
    std::string text(hexPrefix);
    // Six hexadecimal digits from the highest down, zeros included. They are capitals because
    // texts compare exactly, and the colour lists in `repairs.cpp` are written that way.
    for (int shift = 20; shift >= 0; shift -= 4) {
        text += "0123456789ABCDEF"[(colour.rgb >> shift) & 0xF];
    }
    return text;
}

}  // namespace

// Relies on `number_` being declared before `text_`: the text is parsed first and moved away
// afterwards. Swapping the two members would parse a string already moved from.
Value::Value(std::string text) : kind_(Kind::text), number_(readNumber(text)), text_(std::move(text)) {}
Value::Value(std::string_view text) : Value(std::string(text)) {}
Value::Value(const char* text) : Value(std::string(text)) {}
Value::Value(Colour colour) : Value(writeColour(colour)) {}

double Value::numberOr(double fallback) const {
    return std::isfinite(number_) ? number_ : fallback;
}

int Value::integer() const {
    if (std::isnan(number_)) {
        return 0;
    }
    // Clamping before the cast keeps it defined for huge and infinite numbers: infinity gives
    // 100000000. Not-a-number has to be caught above, as clamping does not remove it.
    return static_cast<int>(std::clamp<double>(number_, -integerLimit, integerLimit));
}

std::uint32_t Value::wrapped() const {
    // `fmod` keeps the sign, and the signed step lets negatives wrap round: -1 becomes 4294967295.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(numberOr(0), 0x1p32)));
}

std::string Value::text() const {
    return isNumber() ? writeNumber(number_) : text_;
}

void Value::toggle() {
    *this = *this == Flag::off ? Flag::on : Flag::off;
}

bool Value::equals(const Value& other) const {
    // Two unset values also end here and are equal, as both texts are empty. The texts "1" and
    // "1.0" differ, yet each equals the number 1.
    if (kind_ == other.kind_ && !isNumber()) {
        return text_ == other.text_;
    }
    return number_ == other.number_;
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
    if (value.isText()) {
        return out << std::quoted(value.text_);
    }
    return out << (value.isSet() ? value.text() : "unset");
}

}  // namespace marovelle
