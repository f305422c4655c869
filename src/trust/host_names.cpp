#include "trust/host_names.h"

#include <arpa/inet.h>
#include <idn2.h>
#include <netinet/in.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>

namespace marovelle {
namespace {

std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char letter) { return std::tolower(letter); });
    return text;
}

// The ASCII form of a name written in other letters too, as a resolver looks it up; empty when it has none,
// as a name with a zero byte in it has not: the conversion would stop there.
std::string asciiOf(const std::string& name) {
    if (name.find('\0') != std::string::npos) {
        return "";
    }
    if (std::ranges::all_of(name, [](unsigned char letter) { return letter < 0x80; })) {
        return name;
    }
    char* ascii = nullptr;
    const bool converted =
        idn2_to_ascii_8z(name.c_str(), &ascii, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) == IDN2_OK;
    std::string found = converted && ascii != nullptr ? ascii : "";
    idn2_free(ascii);
    return found;
}

using Names = std::unique_ptr<GENERAL_NAMES, void (*)(GENERAL_NAMES*)>;

Names entriesOf(X509* certificate) {
    return {
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)),
        GENERAL_NAMES_free};
}

}  // namespace

std::string textOf(const ASN1_STRING* text) {
    unsigned char* bytes = nullptr;
    const int size = ASN1_STRING_to_UTF8(&bytes, text);
    std::string found = size >= 0 ? std::string(reinterpret_cast<char*>(bytes), size) : "";
    OPENSSL_free(bytes);
    return found;
}

std::optional<std::string> asAddress(const std::string& name) {
    std::array<unsigned char, sizeof(in6_addr)> bytes{};
    std::array<char, INET6_ADDRSTRLEN> text{};
    for (const int family : {AF_INET, AF_INET6}) {
        if (inet_pton(family, name.c_str(), bytes.data()) == 1 &&
            inet_ntop(family, bytes.data(), text.data(), text.size()) != nullptr) {
            return text.data();
        }
    }
    return std::nullopt;
}

bool isAddress(const std::string& name) {
    return asAddress(name).has_value();
}

std::string comparableName(std::string name) {
    if (name.ends_with('.')) {
        name.pop_back();
    }
    name = lowered(asciiOf(name));
    // A final full stop of another script, as an ideographic one, is a dot only once the name is mapped.
    if (name.ends_with('.')) {
        name.pop_back();
    }
    std::size_t label = 0;
    for (std::size_t at = 0; at <= name.size(); ++at) {
        if (at < name.size() && name[at] != '.') {
            const bool fits = std::isalnum(static_cast<unsigned char>(name[at])) != 0 || name[at] == '-';
            if (!fits || ++label > 63) {
                return "";
            }
        } else if (label == 0 || name[at - 1] == '-' || name[at - label] == '-') {
            return "";
        } else {
            label = 0;
        }
    }
    return name.size() <= 253 ? name : "";
}

bool endsInNumber(const std::string& name) {
    const std::string last = name.substr(name.rfind('.') + 1);
    const bool hex = last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X');
    const auto isDigit = [hex](unsigned char letter) {
        return (hex ? std::isxdigit(letter) : std::isdigit(letter)) != 0;
    };
    return !last.empty() && std::all_of(last.begin() + (hex ? 2 : 0), last.end(), isDigit);
}

bool isHostName(const std::string& name) {
    return !name.ends_with('.') && !comparableName(name).empty() && !endsInNumber(name);
}

// An entry of a certificate as names are compared, as it is written: in ASCII letters, digits, hyphens and
// dots alone, in any case, with or without a final dot; empty for any other. An entry is never mapped as the
// player's typing is, so that one in other letters, or in full-width ones, stands for no name.
std::string entryForm(const std::string& entry) {
    const bool plain =
        std::ranges::all_of(entry, [](unsigned char letter) { return letter > 0x20 && letter < 0x7f; });
    return plain ? comparableName(entry) : "";
}

bool nameMatches(const std::string& entry, const std::string& name) {
    if (!entry.starts_with("*.")) {
        const std::string exact = entryForm(entry);
        return !exact.empty() && exact == name;
    }
    const std::string domain = entryForm(entry.substr(2));
    const std::size_t dot = name.find('.');
    return domain.find('.') != std::string::npos && dot != std::string::npos && dot > 0 &&
           name.substr(dot + 1) == domain && !name.starts_with("xn--");
}

namespace {

// How many bytes from `at` make one letter of UTF-8 that can be shown as it is: none for a byte that starts
// no whole letter, and for the control characters above ASCII's, U+0080 to U+009F.
std::size_t letterAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t index) {
        return index < text.size() ? static_cast<unsigned char>(text[index]) : 0U;
    };
    const unsigned first = byte(at);
    const std::size_t size = first < 0x80                    ? 1
                             : first >= 0xc2 && first < 0xe0 ? 2
                             : first >= 0xe0 && first < 0xf0 ? 3
                             : first >= 0xf0 && first < 0xf5 ? 4
                                                             : 0;
    unsigned letter = size == 1 ? first : first & (0x7fU >> size);
    for (std::size_t next = 1; next < size; ++next) {
        if ((byte(at + next) & 0xc0U) != 0x80) {
            return 0;
        }
        letter = (letter << 6) | (byte(at + next) & 0x3fU);
    }
    const bool shortest = size < 3 || letter >= (size == 3 ? 0x800U : 0x10000U);
    const bool sound = shortest && letter <= 0x10ffff && (letter < 0xd800 || letter > 0xdfff);
    return sound && (letter < 0x80 || letter > 0x9f) ? size : 0;
}

}  // namespace

std::string shownName(const std::string& name) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string shown;
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        const std::size_t size = letterAt(name, at);
        if (byte == 0) {
            shown += "\\0";
        } else if (byte < 0x20 || byte == 0x7f || size == 0) {
            shown += std::string("\\x") + digits[byte >> 4] + digits[byte & 0xf];
        } else {
            shown += byte == '\\' ? std::string("\\\\") : name.substr(at, size);
            at += size;
            continue;
        }
        ++at;
    }
    return shown;
}

bool dialable(const std::string& name) {
    const std::string host = name.starts_with("*.") ? name.substr(2) : name;
    // The game refuses a link-local address, which stands for a place only together with an interface.
    in6_addr address{};
    if (inet_pton(AF_INET6, name.c_str(), &address) == 1 && IN6_IS_ADDR_LINKLOCAL(&address)) {
        return false;
    }
    return isAddress(name) || (isHostName(host) && entryForm(host) == comparableName(host));
}

bool certifies(X509* certificate, const std::string& host) {
    if (isAddress(host)) {
        return X509_check_ip_asc(certificate, host.c_str(), 0) == 1;
    }
    const std::string name = comparableName(host);
    if (name.empty()) {
        return false;
    }
    // Any name entry, even one of a kind that is no host name, such as a URI, makes the common name a title.
    std::vector<std::string> entries;
    if (X509_get_ext_by_NID(certificate, NID_subject_alt_name, -1) >= 0) {
        const Names all = entriesOf(certificate);
        for (int index = 0; all && index < sk_GENERAL_NAME_num(all.get()); ++index) {
            const GENERAL_NAME* entry = sk_GENERAL_NAME_value(all.get(), index);
            if (entry->type == GEN_DNS) {
                entries.push_back(textOf(entry->d.dNSName));
            }
        }
    } else {
        entries = commonNamesOf(certificate);
    }
    return std::ranges::any_of(entries, [&](const std::string& entry) { return nameMatches(entry, name); });
}

std::vector<std::string> commonNamesOf(X509* certificate) {
    std::vector<std::string> names;
    const X509_NAME* subject = X509_get_subject_name(certificate);
    for (int at = -1; (at = X509_NAME_get_index_by_NID(subject, NID_commonName, at)) >= 0;) {
        names.push_back(textOf(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at))));
    }
    return names;
}

std::vector<std::string> namesIn(X509* certificate) {
    std::vector<std::string> found;
    const Names all = entriesOf(certificate);
    for (int index = 0; all && index < sk_GENERAL_NAME_num(all.get()); ++index) {
        const GENERAL_NAME* entry = sk_GENERAL_NAME_value(all.get(), index);
        const auto* bytes = entry->type == GEN_DNS || entry->type == GEN_IPADD ? entry->d.ia5 : nullptr;
        if (bytes == nullptr) {
            continue;
        }
        const auto* data = ASN1_STRING_get0_data(bytes);
        const int size = ASN1_STRING_length(bytes);
        std::array<char, INET6_ADDRSTRLEN> text{};
        if (entry->type == GEN_DNS) {
            found.emplace_back(reinterpret_cast<const char*>(data), size);
        } else if ((size == 4 || size == 16) &&
                   inet_ntop(size == 4 ? AF_INET : AF_INET6, data, text.data(), text.size()) != nullptr) {
            found.emplace_back(text.data());
        }
    }
    return found;
}

std::vector<std::string> namesToTell(X509* certificate) {
    std::vector<std::string> names = namesIn(certificate);
    if (names.empty() && X509_get_ext_by_NID(certificate, NID_subject_alt_name, -1) < 0) {
        const std::vector<std::string> titles = commonNamesOf(certificate);
        if (!titles.empty() && !comparableName(titles.front()).empty()) {
            names.push_back(titles.front());
        }
    }
    return names;
}

}  // namespace marovelle
