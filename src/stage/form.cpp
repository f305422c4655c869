/*
 * Turns name and value pairs into one line of web form text and back. Both halves of a pair are
 * escaped before joining, so an "&" or "=" inside a value cannot pass for a separator. Decoding
 * therefore splits first and unescapes afterwards, and one bad variable gives up the whole form.
 */
#include "stage/form.h"

#include <algorithm>
#include <cctype>

#include "stage/text.h"

namespace marovelle {
namespace {

std::string escaped(std::string_view text) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string out;
    for (const char letter : text) {
        const auto byte = static_cast<unsigned char>(letter);
        // Bytes from 0x80 up are escaped whatever the locale calls a letter, so UTF-8 text goes
        // out byte by byte.
        if (byte < 0x80 &&
            (std::isalnum(byte) != 0 || std::string_view("-._~").find(letter) != std::string_view::npos)) {
            out += letter;
        } else {
            out += {'%', digits[byte >> 4], digits[byte & 0xF]};
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            out += text[at] == '+' ? ' ' : text[at];
            continue;
        }
        // `substr` stops at the end of the text, so a trailing "%4" yields one digit and fails the
        // size test.
        const std::string_view digits = text.substr(at + 1, 2);
        const auto byte = digits.size() == 2 && digits[0] != '-' ? parseInt(digits, 16) : std::nullopt;
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
        at += 2;
    }
    return out;
}

}  // namespace

std::string encodeForm(const Form& form) {
    std::string text;
    for (const auto& [name, value] : form) {
        text += (text.empty() ? "" : "&") + escaped(name) + "=" + escaped(value);
    }
    return text;
}

std::optional<Form> decodeForm(std::string_view text) {
    Form form;
    for (const std::string_view variable : split(trimmed(text), '&')) {
        if (variable.empty()) {
            continue;
        }
        const std::size_t equals = variable.find('=');
        auto name = unescaped(variable.substr(0, equals));
        // Only the first "=" divides: "a=b=c" gives the value "b=c".
        auto value = equals == std::string_view::npos ? std::nullopt : unescaped(variable.substr(equals + 1));
        if (!name || !value) {
            return std::nullopt;
        }
        form.emplace_back(std::move(*name), std::move(*value));
    }
    return form;
}

const std::string* findVariable(const Form& form, std::string_view name) {
    const auto found = std::ranges::find(form, name, &Form::value_type::first);
    return found == form.end() ? nullptr : &found->second;
}

}  // namespace marovelle
