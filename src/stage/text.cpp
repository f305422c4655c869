/*
 * Converts between UTF-8 and UTF-16 and cuts, splits and parses text. `toUtf16` decodes through
 * `takeCharacter` and `toUtf8` encodes through `appendUtf8`; `length16` and `left16` are built on
 * these conversions. Malformed text turns into the replacement character instead of failing, while
 * the number parsers return nothing. `trimmed`, `split` and `words` return views into the caller's
 * text, which must outlive them.
 */
#include "stage/text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace marovelle {
namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr std::string_view whiteSpace = " \t\r\n\f\v";

bool isHighHalf(char32_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool isLowHalf(char32_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

// Takes one character off the front of `text`.
char32_t takeCharacter(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    // The count of leading one bits gives the length: 0 is ASCII, 1 a stray continuation byte, 2
    // to 4 the size of a whole sequence.
    const int length = std::countl_one(lead);
    text.remove_prefix(1);
    if (length == 0) {
        return lead;
    }
    if (length == 1 || length > 4) {
        return replacement;
    }
    char32_t code = lead & (0x7FU >> length);
    for (int i = 1; i < length; ++i) {
        // The offending byte stays in `text` for the next call: E2 82 41 gives U+FFFD and then
        // `A`.
        if (text.empty() || (text.front() & 0xC0) != 0x80) {
            return replacement;
        }
        code = code << 6 | (text.front() & 0x3F);
        text.remove_prefix(1);
    }
    // The least code for each length refuses spellings longer than needed: C0 80 decodes to 0,
    // below the 0x80 that two bytes must reach.
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code >= least[length] && code <= 0x10FFFF && !isHighHalf(code) && !isLowHalf(code);
    return valid ? code : replacement;
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    const int trailing = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    // The shift leaves the length marker in the low byte, 0xE0 for two trailing bytes; U+20AC adds
    // its top bits, 2, to make E2.
    out += static_cast<char>((0xFF80U >> trailing) | code >> (6 * trailing));
    for (int i = trailing - 1; i >= 0; --i) {
        out += static_cast<char>(0x80 | ((code >> (6 * i)) & 0x3F));
    }
}

template <class Number, class... Base>
std::optional<Number> parseWhole(std::string_view text, Base... base) {
    Number number{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number, base...);
    // Both tests matter: `12a` stops short of the end without an error, while an empty or
    // overflowing text sets one.
    return result.ec == std::errc{} && result.ptr == end ? std::optional(number) : std::nullopt;
}

}  // namespace

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    while (!text.empty()) {
        const char32_t code = takeCharacter(text);
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (isHighHalf(code) && i + 1 < text.size() && isLowHalf(text[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (isHighHalf(code) || isLowHalf(code)) {
            code = replacement;
        }
        appendUtf8(out, code);
    }
    return out;
}

std::size_t length16(std::string_view text) {
    return toUtf16(text).size();
}

std::string left16(std::string_view text, std::size_t units) {
    std::u16string head = toUtf16(text).substr(0, units);
    // `toUtf16` yields no lone halves, so a high half at the end means that the cut split a pair.
    // Left in, it would come back from `toUtf8` as U+FFFD.
    if (!head.empty() && isHighHalf(head.back())) {
        head.pop_back();
    }
    return toUtf8(head);
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> stretches;
    for (std::size_t end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
        stretches.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // What follows the last separator, empty or not, so even an empty text gives one stretch.
    stretches.push_back(text);
    return stretches;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    // The step runs after a push, so `back` exists and is the word that `text` still starts with.
    for (text = trimmed(text); !text.empty(); text = trimmed(text.substr(found.back().size()))) {
        found.push_back(text.substr(0, text.find_first_of(whiteSpace)));
    }
    return found;
}

std::optional<int> parseInt(std::string_view text, int base) {
    return parseWhole<int>(text, base);
}

std::optional<double> parseNumber(std::string_view text) {
    const auto number = parseWhole<double>(text);
    // `from_chars` also reads `inf` and `nan`, which are refused here.
    return number && std::isfinite(*number) ? number : std::nullopt;
}

std::string listed(const std::vector<std::string>& items, std::string_view last) {
    std::string text;
    for (std::size_t at = 0; at < items.size(); ++at) {
        if (at > 0) {
            text += at + 1 == items.size() ? last : ", ";
        }
        text += items[at];
    }
    return text;
}

}  // namespace marovelle
