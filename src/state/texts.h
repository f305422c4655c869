#pragma once
// Texts that several screens make from numbers and from chance.

#include <string>
#include <string_view>

#include "state/value.h"

namespace marovelle {

// "20,000". The number is taken modulo 2^32 and 0 gives an empty text; see `countText`.
std::string addComma(const Value& number);

// As `addComma`, but "0" for anything below 1: how gems and scores are shown.
std::string countText(const Value& number);

// Capital letters and digits, without the I, O and 0 that are easily mistaken. `Chance` is the game's own
// `Random` or a `SecureRandom`.
template <typename Chance>
std::string generateRandomString(Chance& chance, int length) {
    constexpr std::string_view idalphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ123456789";
    constexpr int last = static_cast<int>(idalphabet.size()) - 1;
    std::string text;
    for (int drawn = 0; drawn < length; ++drawn) {
        text += idalphabet[static_cast<std::size_t>(chance.between(0, last))];
    }
    return text;
}

}  // namespace marovelle
