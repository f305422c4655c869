#pragma once
// Small operations on UTF-8 text. The game measures text in 16-bit units, so a Chinese character
// counts one and an emoji two.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovelle {

// Bytes that are not UTF-8, and halves of a pair on their own, become U+FFFD.
std::u16string toUtf16(std::string_view text);
std::string toUtf8(std::u16string_view text);

std::size_t length16(std::string_view text);

// The first `units` 16-bit units, less one where that would cut a character in two.
std::string left16(std::string_view text, std::size_t units);

std::string_view trimmed(std::string_view text);

// Every stretch between separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator);

// The runs of characters between white space.
std::vector<std::string_view> words(std::string_view text);

// "a, b, c", or with `last` before the last item, as in "a, b and c".
std::string listed(const std::vector<std::string>& items, std::string_view last = ", ");

// The number that the whole text spells, if it is one.
std::optional<int> parseInt(std::string_view text, int base = 10);
std::optional<double> parseNumber(std::string_view text);

}  // namespace marovelle
