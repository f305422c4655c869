/*
 * Formats whole numbers for display, with a comma before each group of three digits.
 */
#include "state/texts.h"

namespace marovelle {

std::string addComma(const Value& number) {
    const std::uint32_t whole = number.wrapped();
    std::string text = whole == 0 ? "" : std::to_string(whole);
    // Works from the right, so that earlier insertions do not shift later ones: 1234567 becomes
    // 1234,567 and then 1,234,567.
    for (std::size_t end = text.size(); end > 3; end -= 3) {
        text.insert(end - 3, 1, ',');
    }
    return text;
}

std::string countText(const Value& number) {
    // The second test catches multiples of 2^32, such as 4294967296, which wrap to 0 and would
    // give an empty text.
    return number >= 1 && number.wrapped() != 0 ? addComma(number) : "0";
}

}  // namespace marovelle
