#include "state/texts.h"

#include "stage/random.h"

namespace marovelle {

std::string addComma(const Value& number) {
    const std::uint32_t whole = number.wrapped();
    std::string text = whole == 0 ? "" : std::to_string(whole);
    for (std::size_t end = text.size(); end > 3; end -= 3) {
        text.insert(end - 3, 1, ',');
    }
    return text;
}

std::string countText(const Value& number) {
    return number >= 1 && number.wrapped() != 0 ? addComma(number) : "0";
}

std::string generateRandomString(Random& random, int length) {
    constexpr std::string_view idalphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ123456789";
    constexpr int last = static_cast<int>(idalphabet.size()) - 1;
    std::string text;
    for (int drawn = 0; drawn < length; ++drawn) {
        text += idalphabet[static_cast<std::size_t>(random.between(0, last))];
    }
    return text;
}

}  // namespace marovelle
