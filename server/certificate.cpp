#include "certificate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

namespace marovelle {
namespace {

constexpr long secondsADay = 24L * 60 * 60;
constexpr int servedDays = 3650;
constexpr int authorityDays = 30 * 365;
constexpr mode_t publicMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
constexpr int serialBits = 63;
// What servers call their authorities, and what they called their certificates before they had one.
constexpr std::string_view authorityTitle = "Marovelle server authority ";
constexpr std::string_view selfSignedTitle = "Marovelle local server";

using Clock = std::chrono::system_clock;

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// An address in its shortest usual form, or nothing when `name` is no address.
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

template <std::size_t size>
std::string hexOf(const std::array<unsigned char, size>& bytes) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += {digits[byte >> 4], digits[byte & 15]};
    }
    return text;
}

std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char letter) { return std::tolower(letter); });
    return text;
}

// Whether the last part of a name is a number, decimal or hexadecimal, which makes games read the whole name
// as an IPv4 address.
bool endsInNumber(const std::string& name) {
    const std::string last = name.substr(name.rfind('.') + 1);
    const bool hex = last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X');
    const auto isDigit = [hex](unsigned char letter) {
        return (hex ? std::isxdigit(letter) : std::isdigit(letter)) != 0;
    };
    return !last.empty() && std::all_of(last.begin() + (hex ? 2 : 0), last.end(), isDigit);
}

bool isHostName(const std::string& name) {
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.back() == '.' ||
        endsInNumber(name)) {
        return false;
    }
    std::size_t label = 0;
    for (std::size_t at = 0; at <= name.size(); ++at) {
        if (at == name.size() || name[at] == '.') {
            if (label == 0 || label > 63 || name[at - 1] == '-' || name[at - label] == '-') {
                return false;
            }
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(name[at])) != 0 || name[at] == '-') {
            ++label;
        } else {
            return false;
        }
    }
    return true;
}

// A host name as games compare names: in lower case, without a final dot; empty for what is no host name,
// such as a title with a space in it.
std::string comparable(std::string name) {
    if (name.ends_with('.')) {
        name.pop_back();
    }
    name = lowered(name);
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

// Whether a name entry, which may stand for any one label with a leading "*.", is for `name`, which is
// comparable. A wildcard never covers a whole domain of the top level, as in "*.org", nor a part of a label.
bool nameMatches(const std::string& entry, const std::string& name) {
    if (!entry.starts_with("*.")) {
        const std::string exact = comparable(entry);
        return !exact.empty() && exact == name;
    }
    const std::string domain = comparable(entry.substr(2));
    const std::size_t dot = name.find('.');
    return domain.find('.') != std::string::npos && dot != std::string::npos && dot > 0 &&
           name.substr(dot + 1) == domain && !name.starts_with("xn--");
}

std::string textOf(const ASN1_STRING* text) {
    unsigned char* bytes = nullptr;
    const int size = ASN1_STRING_to_UTF8(&bytes, text);
    std::string found = size >= 0 ? std::string(reinterpret_cast<char*>(bytes), size) : "";
    OPENSSL_free(bytes);
    return found;
}

// Whether a game that dials `name` takes the certificate for one of that name, by the game's own rule: an
// address only by an address entry; a host name by a name entry, or, where the certificate has no entries
// of any kind, by its common name.
bool certifies(X509* certificate, const std::string& name) {
    if (asAddress(name)) {
        return X509_check_ip_asc(certificate, name.c_str(), 0) == 1;
    }
    const std::string host = comparable(name);
    if (host.empty()) {
        return false;
    }
    std::vector<std::string> entries;
    if (X509_get_ext_by_NID(certificate, NID_subject_alt_name, -1) >= 0) {
        const Owned<GENERAL_NAMES> all(static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(
                                           certificate, NID_subject_alt_name, nullptr, nullptr)),
                                       GENERAL_NAMES_free);
        for (int index = 0; all && index < sk_GENERAL_NAME_num(all.get()); ++index) {
            const GENERAL_NAME* entry = sk_GENERAL_NAME_value(all.get(), index);
            if (entry->type == GEN_DNS) {
                entries.push_back(textOf(entry->d.dNSName));
            }
        }
    } else {
        const X509_NAME* subject = X509_get_subject_name(certificate);
        for (int at = -1; (at = X509_NAME_get_index_by_NID(subject, NID_commonName, at)) >= 0;) {
            entries.push_back(textOf(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at))));
        }
    }
    return std::ranges::any_of(entries, [&](const std::string& entry) { return nameMatches(entry, host); });
}

std::vector<std::string> namesIn(X509* certificate) {
    std::vector<std::string> found;
    const Owned<GENERAL_NAMES> all(
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr)),
        GENERAL_NAMES_free);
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

// The names are critical when the certificate has no common name, as it then has no other.
bool nameAll(X509* certificate, const std::vector<std::string>& names, bool critical) {
    const Owned<GENERAL_NAMES> all(GENERAL_NAMES_new(), GENERAL_NAMES_free);
    for (const std::string& name : names) {
        GENERAL_NAME* entry = a2i_GENERAL_NAME(nullptr, nullptr, nullptr,
                                               asAddress(name) ? GEN_IPADD : GEN_DNS, name.c_str(), 0);
        if (entry == nullptr || sk_GENERAL_NAME_push(all.get(), entry) == 0) {
            GENERAL_NAME_free(entry);
            return false;
        }
    }
    return X509_add1_ext_i2d(certificate, NID_subject_alt_name, all.get(), critical ? 1 : 0,
                             X509V3_ADD_DEFAULT) == 1;
}

bool extend(X509* certificate, X509* issuer, int kind, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    const Owned<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, kind, value),
                                          X509_EXTENSION_free);
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// Each certificate gets a serial of its own, so that one made anew is never taken for the one before.
bool setSerial(X509* certificate) {
    const Owned<BIGNUM> serial(BN_new(), BN_free);
    return serial && BN_rand(serial.get(), serialBits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
           BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr;
}

// A certificate without a title has no common name. It is valid from a day before `now`, so that a game whose
// clock is a little behind takes it too.
bool setBasics(X509* certificate, EVP_PKEY* key, const std::string& title, int days, std::time_t now) {
    X509_NAME* name = X509_get_subject_name(certificate);
    return X509_set_version(certificate, X509_VERSION_3) == 1 && setSerial(certificate) &&
           X509_time_adj_ex(X509_getm_notBefore(certificate), 0, -secondsADay, &now) != nullptr &&
           X509_time_adj_ex(X509_getm_notAfter(certificate), days, 0, &now) != nullptr &&
           (title.empty() || X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                                        reinterpret_cast<const unsigned char*>(title.c_str()),
                                                        -1, -1, 0) == 1) &&
           X509_set_pubkey(certificate, key) == 1;
}

// A client that still reads the common name takes it for a name of the server's, so it is the first host
// name among `names` that fits one, or else the first address. Without either, there is none.
std::string commonNameAmong(const std::vector<std::string>& names) {
    constexpr std::size_t longest = 64;
    const auto fits = [](const std::string& name) { return !asAddress(name) && name.size() <= longest; };
    const auto host = std::ranges::find_if(names, fits);
    const auto address = std::ranges::find_if(names, [](const std::string& name) { return isAddress(name); });
    return host != names.end() ? *host : address != names.end() ? *address : "";
}

// The first common name of the certificate that is not one of the names that it holds, if there is one.
std::optional<std::string> unnamedCommonName(X509* certificate) {
    const X509_NAME* subject = X509_get_subject_name(certificate);
    for (int at = -1; (at = X509_NAME_get_index_by_NID(subject, NID_commonName, at)) >= 0;) {
        const std::string name = textOf(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
        if (!certifies(certificate, name)) {
            return name;
        }
    }
    return std::nullopt;
}

// The authority can only sign certificates, and only ones that sign nothing themselves. Its name carries a
// random part, so that the authorities of two servers are never taken for each other.
Owned<X509> makeAuthority(EVP_PKEY* key, std::time_t now) {
    Owned<X509> authority(X509_new(), X509_free);
    std::array<unsigned char, 4> tag{};
    const bool made =
        authority && RAND_bytes(tag.data(), tag.size()) == 1 &&
        setBasics(authority.get(), key, std::string(authorityTitle) + hexOf(tag), authorityDays, now) &&
        X509_set_issuer_name(authority.get(), X509_get_subject_name(authority.get())) == 1 &&
        extend(authority.get(), authority.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
        extend(authority.get(), authority.get(), NID_key_usage, "critical,keyCertSign,cRLSign") &&
        extend(authority.get(), authority.get(), NID_subject_key_identifier, "hash") &&
        X509_sign(authority.get(), key, EVP_sha256()) > 0;
    return made ? std::move(authority) : Owned<X509>(nullptr, X509_free);
}

Owned<X509> makeServed(EVP_PKEY* key, const std::vector<std::string>& names, const std::string& commonName,
                       X509* authority, EVP_PKEY* authorityKey, std::time_t now) {
    Owned<X509> served(X509_new(), X509_free);
    const bool made = served && setBasics(served.get(), key, commonName, servedDays, now) &&
                      X509_set_issuer_name(served.get(), X509_get_subject_name(authority)) == 1 &&
                      extend(served.get(), authority, NID_basic_constraints, "critical,CA:FALSE") &&
                      extend(served.get(), authority, NID_key_usage, "critical,digitalSignature") &&
                      extend(served.get(), authority, NID_ext_key_usage, "serverAuth") &&
                      extend(served.get(), authority, NID_subject_key_identifier, "hash") &&
                      extend(served.get(), authority, NID_authority_key_identifier, "keyid:always") &&
                      nameAll(served.get(), names, commonName.empty()) &&
                      X509_sign(served.get(), authorityKey, EVP_sha256()) > 0;
    return made ? std::move(served) : Owned<X509>(nullptr, X509_free);
}

bool signedBy(X509* certificate, X509* authority) {
    return X509_check_issued(authority, certificate) == X509_V_OK &&
           X509_verify(certificate, X509_get0_pubkey(authority)) == 1;
}

// Whether the certificate is signed by its own key, as one is that no authority signed, whatever it may sign.
bool signsItself(X509* certificate) {
    const bool itself =
        X509_NAME_cmp(X509_get_subject_name(certificate), X509_get_issuer_name(certificate)) == 0 &&
        X509_verify(certificate, X509_get0_pubkey(certificate)) == 1;
    ERR_clear_error();
    return itself;
}

std::string pemOf(X509* certificate) {
    const Owned<BIO> out(BIO_new(BIO_s_mem()), BIO_free_all);
    char* bytes = nullptr;
    const bool written = out && PEM_write_bio_X509(out.get(), certificate) == 1;
    const long size = written ? BIO_get_mem_data(out.get(), &bytes) : 0;
    return {bytes, static_cast<std::size_t>(size)};
}

std::string pemOf(EVP_PKEY* key) {
    const Owned<BIO> out(BIO_new(BIO_s_mem()), BIO_free_all);
    char* bytes = nullptr;
    const bool written =
        out && PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    const long size = written ? BIO_get_mem_data(out.get(), &bytes) : 0;
    return {bytes, static_cast<std::size_t>(size)};
}

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes beside the file and then moves it in place, so that a crash leaves the old file or the new one.
// The file gets `mode` whatever it had before.
void writeFile(const std::filesystem::path& file, const std::string& content, mode_t mode) {
    const std::filesystem::path partial = file.string() + ".new";
    const int out = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    bool written = out >= 0 && fchmod(out, mode) == 0;
    for (std::size_t at = 0; written && at < content.size();) {
        const ssize_t step = write(out, content.data() + at, content.size() - at);
        written = step > 0;
        at += written ? static_cast<std::size_t>(step) : 0;
    }
    written = written && fsync(out) == 0;
    if (out >= 0 && close(out) != 0) {
        written = false;
    }
    std::error_code failure;
    if (written) {
        std::filesystem::rename(partial, file, failure);
    }
    if (!written || failure) {
        std::filesystem::remove(partial, failure);
        throw std::runtime_error("cannot write " + file.string());
    }
}

void writeKey(const std::filesystem::path& file, EVP_PKEY* key) {
    const std::string text = pemOf(key);
    if (text.empty()) {
        throw std::runtime_error("cannot write " + file.string());
    }
    writeFile(file, text, S_IRUSR | S_IWUSR);
}

// Writes `content`, what `file` held, to the first free name beside it, FILE.old-N, and gives that name.
std::filesystem::path keepCopy(const std::filesystem::path& file, const std::string& content, mode_t mode) {
    for (int number = 1;; ++number) {
        std::filesystem::path copy = file.string() + ".old-" + std::to_string(number);
        if (!std::filesystem::exists(copy)) {
            writeFile(copy, content, mode);
            return copy;
        }
    }
}

// Given to OpenSSL as it reads a key, in place of its asking on the terminal: the server starts by itself,
// and a key that needs a passphrase is left for its owner to write without one.
int refusePassphrase(char* /*text*/, int /*size*/, int /*writing*/, void* asked) {
    *static_cast<bool*>(asked) = true;
    return -1;
}

// `word` as a shell takes it whole.
std::string forShell(const std::string& word) {
    constexpr std::string_view plain =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,:=@%";
    if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char letter : word) {
        quoted += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
    }
    return quoted + "'";
}

std::string userName(uid_t user) {
    const passwd* entry = getpwuid(user);
    return entry != nullptr ? entry->pw_name : std::to_string(user);
}

std::string groupName(gid_t group) {
    const struct group* entry = getgrgid(group);
    return entry != nullptr ? entry->gr_name : std::to_string(group);
}

// What the remedy for a certificate or key that the server may have made ends with.
constexpr std::string_view ifTheServerMadeIt =
    " If the server made it, remove it and start the server again: it makes it anew.";

// A file that is there and that the server cannot read, and what its remedy ends with.
struct Unread {
    std::filesystem::path file;
    int error = 0;
    std::optional<struct stat> about;  // whose it is, when the server's user may not open it
    std::string_view remedy;
};

// What `file` holds, read whole; nothing when it is not there. When it is there and cannot be read, nothing
// either, and it is added to `unread`, with `remedy`, for the start to stop and say why.
std::optional<std::string> readWhole(const std::filesystem::path& file, std::string_view remedy,
                                     std::vector<Unread>& unread) {
    const int in = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0 && errno == ENOENT) {
        return std::nullopt;
    }
    int error = in < 0 ? errno : 0;
    std::string content;
    std::array<char, 4096> buffer{};
    while (error == 0) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0) {
            break;
        }
        if (got < 0 && errno != EINTR) {
            error = errno;
        }
        content.append(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    if (in >= 0) {
        close(in);
    }
    if (error == 0) {
        return content;
    }
    struct stat about {};
    const bool denied = error == EACCES && stat(file.c_str(), &about) == 0;
    unread.push_back({file, error, denied ? std::optional(about) : std::nullopt, remedy});
    return std::nullopt;
}

// "a, b, c", or with `last` before the last, as in "a, b and c".
std::string listed(const std::vector<std::string>& names, const std::string& last = ", ") {
    std::string text;
    for (std::size_t at = 0; at < names.size(); ++at) {
        text += (at == 0 ? "" : at + 1 == names.size() ? last : ", ") + names[at];
    }
    return text;
}

std::string whoseIs(const struct stat& about) {
    std::array<char, 8> mode{};
    std::snprintf(mode.data(), mode.size(), "%03o", about.st_mode & 07777);
    return "the user " + userName(about.st_uid) + " and the group " + groupName(about.st_gid) +
           ", with mode " + mode.data();
}

// Why the start stops for the files of `unread`, having changed nothing, and what to do. Every file that the
// server's user may not open is told at once, with one remedy for them all, so that it is followed once;
// else the first file that cannot be read.
std::string toldOfUnread(const std::vector<Unread>& unread) {
    const std::string user = userName(geteuid());
    std::vector<const Unread*> denied;
    for (const Unread& file : unread) {
        if (file.about) {
            denied.push_back(&file);
        }
    }
    if (denied.empty()) {
        const Unread& first = unread.front();
        const std::string name = first.file.string();
        return (first.error == EACCES
                    ? name + " cannot be opened: this server runs as the user " + user +
                          ", who may not look into its folder; nothing was changed. Let the user " + user +
                          " into the folder, or start the server as a user who may."
                    : name + " cannot be read: " + std::strerror(first.error) + "; nothing was changed.") +
               std::string(first.remedy);
    }
    const bool one = denied.size() == 1;
    const std::string them = one ? "it" : "them";
    std::vector<std::string> names;
    std::vector<std::string> remade;
    std::string words;
    std::string whose;
    for (const Unread* file : denied) {
        const std::string name = file->file.string();
        whose += (names.empty() ? name + " belongs to " : ", " + name + " to ") + whoseIs(*file->about);
        names.push_back(name);
        words += " " + forShell(name);
        if (!file->remedy.empty()) {
            remade.push_back(name);
        }
    }
    const bool alike = std::ranges::all_of(
        denied, [&](const Unread* file) { return whoseIs(*file->about) == whoseIs(*denied.front()->about); });
    if (alike) {
        whose = (one ? "it belongs to " : "they belong to ") + whoseIs(*denied.front()->about);
    }
    // Only the certificate and the key are ever made anew: the players' copies hang on the authority.
    const std::string made = remade.size() == 1 ? "it" : "them";
    const std::string ifMade =
        remade.empty() ? ""
        : one          ? std::string(denied.front()->remedy)
              : " If the server made " + (remade.size() == names.size() ? made : listed(remade, " and ")) +
                    ", remove " + made + " and start the server again: it makes " + made + " anew.";
    return listed(names, " and ") + " cannot be opened: " + whose + ", and this server runs as the user " +
           user + ", who may not read " + them + "; nothing was changed. Let the user " + user + " read " +
           them + ", as root with: chown " + forShell(user) + words +
           "; or start the server as a user who may." + ifMade;
}

// What is wrong with a file that was to hold a certificate or a key and cannot be read as one.
std::string howDamaged(const std::string& text) {
    return text.find("-----BEGIN ") == std::string::npos ? "it holds none" : "it is cut short or damaged";
}

// Every certificate in `text`, in its order, and whether they are all that it holds: none is cut short or
// damaged. Other things in it, such as a key, are passed over.
std::vector<Owned<X509>> certificatesIn(const std::string& text, bool& whole) {
    const Owned<BIO> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
    std::vector<Owned<X509>> all;
    while (X509* next = in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr) {
        all.emplace_back(next, X509_free);
    }
    const unsigned long last = ERR_peek_last_error();
    whole = in && ERR_GET_LIB(last) == ERR_LIB_PEM && ERR_GET_REASON(last) == PEM_R_NO_START_LINE;
    ERR_clear_error();
    return all;
}

// The certificates in `text`, what `file` holds: none when it is not there. Throws, having changed nothing,
// when it cannot be read whole; a certificate cut short is never taken for none.
std::vector<Owned<X509>> readCertificates(const std::filesystem::path& file,
                                          const std::optional<std::string>& text, std::string_view remedy) {
    bool whole = true;
    auto all = text ? certificatesIn(*text, whole) : std::vector<Owned<X509>>();
    if (!whole || (text && all.empty())) {
        throw std::runtime_error(
            file.string() + " is not a whole certificate: " + howDamaged(*text) +
            "; nothing was changed. Put it back whole, as it came, the certificate first and after it each "
            "authority's that signed the one before." +
            std::string(remedy));
    }
    return all;
}

// The key that `text`, read from `file`, holds; none when it holds none whole. Throws for one that needs a
// passphrase.
Owned<EVP_PKEY> keyIn(const std::filesystem::path& file, const std::string& text) {
    const Owned<BIO> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
    bool asked = false;
    Owned<EVP_PKEY> key(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, refusePassphrase, &asked) : nullptr,
                        EVP_PKEY_free);
    ERR_clear_error();
    if (asked) {
        const std::string named = forShell(file.string());
        const std::string plain = forShell(file.string() + ".plain");
        throw std::runtime_error(
            file.string() +
            " needs a passphrase, which the server does not ask for, as it starts by itself; nothing was "
            "changed. Keep the key without a passphrase. This writes it so, readable by its owner only, and "
            "asks for the passphrase once: openssl pkey -in " +
            named + " -out " + plain + " && mv " + plain + " " + named);
    }
    return key;
}

// The key in `text`, what `file` holds, or none when it is not there. Throws, having changed nothing, for one
// that cannot be read whole, and for one that needs a passphrase.
Owned<EVP_PKEY> readKey(const std::filesystem::path& file, const std::optional<std::string>& text,
                        std::string_view remedy) {
    Owned<EVP_PKEY> key = text ? keyIn(file, *text) : Owned<EVP_PKEY>(nullptr, EVP_PKEY_free);
    if (text && !key) {
        throw std::runtime_error(file.string() + " is not a whole key: " + howDamaged(*text) +
                                 "; nothing was changed. Put it back whole, as it came." +
                                 std::string(remedy));
    }
    return key;
}

// The certificate of `all` that is served: the one that goes with `key`, or without a key the first that
// is not an authority; else the first. Null when there is none.
X509* servedAmong(const std::vector<Owned<X509>>& all, EVP_PKEY* key) {
    const auto found = std::ranges::find_if(all, [key](const Owned<X509>& certificate) {
        return key != nullptr ? X509_check_private_key(certificate.get(), key) == 1
                              : X509_check_ca(certificate.get()) == 0;
    });
    return found != all.end() ? found->get() : all.empty() ? nullptr : all.front().get();
}

// `served`, and after it each certificate of `all` that signed the one before, as far as they go.
std::vector<X509*> chainOf(X509* served, const std::vector<Owned<X509>>& all) {
    std::vector<X509*> chain{served};
    while (!signsItself(chain.back())) {
        const auto signer = std::ranges::find_if(all, [&](const Owned<X509>& certificate) {
            return std::ranges::find(chain, certificate.get()) == chain.end() &&
                   signedBy(chain.back(), certificate.get());
        });
        if (signer == all.end()) {
            break;
        }
        chain.push_back(signer->get());
    }
    return chain;
}

// Whether an authority that this computer trusts, as the games do theirs, signed the certificate.
bool signedByOneTrustedHere(X509* certificate) {
    const Owned<X509_STORE> store(X509_STORE_new(), X509_STORE_free);
    const Owned<X509_STORE_CTX> context(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    X509* issuer = nullptr;
    const bool found = store && context && X509_STORE_set_default_paths(store.get()) == 1 &&
                       X509_STORE_CTX_init(context.get(), store.get(), certificate, nullptr) == 1 &&
                       X509_STORE_CTX_get1_issuer(&issuer, context.get(), certificate) == 1;
    X509_free(issuer);
    ERR_clear_error();
    return found;
}

std::string dateOf(const std::tm& parts) {
    std::array<char, 32> text{};
    return std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M UTC", &parts) > 0 ? text.data() : "";
}

std::string dateOf(std::time_t time) {
    std::tm parts{};
    return gmtime_r(&time, &parts) != nullptr ? dateOf(parts) : "";
}

std::string dateOf(const ASN1_TIME* time) {
    std::tm parts{};
    return ASN1_TIME_to_tm(time, &parts) == 1 ? dateOf(parts) : "";
}

// How a certificate's time of validity disagrees with the clock.
struct OutOfTime {
    bool ahead = false;  // or else past
    std::string told;    // as in "CERT is valid only from ..."
};

std::optional<OutOfTime> outOfTime(X509* certificate, std::time_t now) {
    const std::string clock = ", and this computer's clock says " + dateOf(now);
    if (X509_cmp_time(X509_get0_notBefore(certificate), &now) > 0) {
        return OutOfTime{true, "is valid only from " + dateOf(X509_get0_notBefore(certificate)) + clock};
    }
    if (X509_cmp_time(X509_get0_notAfter(certificate), &now) < 0) {
        return OutOfTime{false, "was valid only until " + dateOf(X509_get0_notAfter(certificate)) + clock};
    }
    return std::nullopt;
}

std::string titleOf(const X509_NAME* name) {
    const int at = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    return at < 0 ? "" : textOf(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at)));
}

// Whether a server made the certificate, though not with its authority of now: one that servers signed
// themselves before they had an authority, or one that an authority signed that has since been replaced.
bool madeByAServer(X509* certificate) {
    return signedBy(certificate, certificate)
               ? titleOf(X509_get_subject_name(certificate)) == selfSignedTitle
               : titleOf(X509_get_issuer_name(certificate)).starts_with(authorityTitle);
}

struct Authority {
    Owned<X509> certificate{nullptr, X509_free};
    Owned<EVP_PKEY> key{nullptr, EVP_PKEY_free};
    bool made = false;
};

// What the files of a server's folder hold, each read whole; nothing for one that is not there.
struct Folder {
    std::optional<std::string> key;
    std::optional<std::string> authority;
    std::optional<std::string> authorityKey;
    std::optional<std::string> certificate;
};

// Reads them all before any is looked into, so that the start that stops for those that cannot be read tells
// them all at once. Throws then, having changed nothing.
Folder readFolder(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) {
    std::vector<Unread> unread;
    // The authority's files are never removed for the owner, who may not know what the players' copies hang
    // on.
    Folder folder{.key = readWhole(keyFile, ifTheServerMadeIt, unread),
                  .authority = readWhole(authorityFileBeside(certificateFile), "", unread),
                  .authorityKey = readWhole(authorityKeyFileBeside(certificateFile), "", unread),
                  .certificate = readWhole(certificateFile, ifTheServerMadeIt, unread)};
    if (!unread.empty()) {
        throw std::runtime_error(toldOfUnread(unread));
    }
    return folder;
}

// The authority beside the certificate, or none when neither of its files is there. One that is there in
// part is never replaced, as every copy that the players made would then be worthless.
Authority authorityBeside(const std::filesystem::path& certificateFile, const Folder& folder) {
    const std::filesystem::path file = authorityFileBeside(certificateFile);
    const std::filesystem::path keyFile = authorityKeyFileBeside(certificateFile);
    Authority authority;
    const std::optional<std::string>& text = folder.authority;
    const std::optional<std::string>& keyText = folder.authorityKey;
    if (!text && !keyText) {
        return authority;
    }
    bool whole = false;
    auto all = text ? certificatesIn(*text, whole) : std::vector<Owned<X509>>();
    authority.certificate = all.empty() ? Owned<X509>(nullptr, X509_free) : std::move(all.front());
    if (keyText) {
        authority.key = keyIn(keyFile, *keyText);
    }
    const bool sound = authority.certificate && authority.key && whole &&
                       X509_check_private_key(authority.certificate.get(), authority.key.get()) == 1 &&
                       X509_check_ca(authority.certificate.get()) != 0;
    if (!sound) {
        throw std::runtime_error(
            "the authority " + file.string() + " and its key " + keyFile.string() +
            " do not go together: one is missing or damaged. Put both back from a copy; or remove both, and "
            "a new authority is made, which every player then has to copy again.");
    }
    return authority;
}

void makeAuthorityBeside(const std::filesystem::path& certificateFile, Authority& authority,
                         std::time_t now) {
    const std::filesystem::path file = authorityFileBeside(certificateFile);
    authority.key.reset(EVP_EC_gen("P-256"));
    authority.certificate =
        authority.key ? makeAuthority(authority.key.get(), now) : Owned<X509>(nullptr, X509_free);
    if (!authority.certificate) {
        throw std::runtime_error("cannot make the authority " + file.string());
    }
    writeKey(authorityKeyFileBeside(certificateFile), authority.key.get());
    writeFile(file, pemOf(authority.certificate.get()), publicMode);
    authority.made = true;
}

// What changed in a server's folder as it started, and what is amiss in it, for its owner to read.
struct Change {
    bool authorityMade = false;
    bool there = false;       // a certificate was there before
    bool selfSigned = false;  // and it was one of those that players copied before there was an authority
    bool trustedElsewise = false;    // and players trusted it without the authority
    bool owners = false;             // and it is the owner's, served as it is
    bool ownersSignsItself = false;  // which no authority signed
    bool outOfOrder = false;         // and its file holds the one that goes with the key after another
    std::string unheld;              // the authority that signed it and that its file lacks, if one does
    bool proxied = false;            // the players reach the server through a proxy
    std::string fault;               // why the certificate was made anew, if it was
    std::vector<std::string> names;  // what the served one names
    std::vector<std::string> kept;   // the copies of the one before and of its key, if it came from elsewhere
    std::vector<std::string> missing;             // what the owner's lacks
    std::optional<OutOfTime> shownOutOfTime;      // how the owner's disagrees with the clock
    std::optional<OutOfTime> authorityOutOfTime;  // the same of the authority, when it signed what is served
};

std::string ownersSigner(bool itself) {
    return itself ? "which signed itself" : "which another authority signed";
}

std::string toldOfOwners(const Change& change, const std::string& file, const std::string& keyFile) {
    std::string told = file + ", " + ownersSigner(change.ownersSignsItself) + ", is served as it is";
    if (!change.missing.empty()) {
        told += ", though it does not name " + listed(change.missing) + ": a game that dials " +
                (change.missing.size() == 1 ? change.missing.front() : "any of them") +
                " refuses it. It names " + listed(change.names);
    }
    if (change.shownOutOfTime) {
        told +=
            (change.missing.empty() ? ", though it " : ". It ") + change.shownOutOfTime->told +
            ": a game whose clock agrees refuses it. Put a certificate that is valid now in its place, or, "
            "if this computer's clock is wrong, set it right";
    }
    if (change.outOfOrder) {
        told += ". The file holds the certificate that goes with " + keyFile +
                " after another, where it must come first: the server serves it first, and the authorities "
                "after it";
    }
    if (!change.unheld.empty()) {
        told += ". The file leaves out the authority that signed it, \"" + change.unheld +
                "\", which this computer does not trust either: a game that trusts only the authority above "
                "that one refuses the server. Put the whole chain in " +
                file +
                ", as the authority gave it: the certificate first, and after it each authority's "
                "that signed the one before";
    }
    return told + ".";
}

std::string toldOfAuthority(const OutOfTime& outOfTime, const std::string& file,
                            const std::string& authorityFile, const std::string& authorityKeyFile) {
    return "The authority " + authorityFile + " " + outOfTime.told +
           ", so a game whose clock agrees refuses this server. If this computer's clock is wrong, set it "
           "right. If it is right, " +
           (outOfTime.ahead ? "the games take the server from then on; to let them in sooner, " : "") +
           "remove " + authorityFile + ", " + authorityKeyFile + " and " + file +
           " and start the server again: it makes a new authority, which every player then has to copy "
           "again.";
}

std::string toldOwner(const Change& change, const std::string& file, const std::string& keyFile,
                      const std::string& authorityFile, const std::string& authorityKeyFile) {
    // Behind a proxy, the players know only the proxy's certificate, and it is the proxy that trusts this
    // one.
    const std::string copyOnce =
        change.proxied ? "Let the proxy trust " + authorityFile +
                             " in place of any authority that it trusted for "
                             "this server before."
                       : "Copy " + authorityFile + ", once, to each other computer that uses this server.";
    // A first start says once what it made.
    const bool firstStart = change.authorityMade && !change.there;
    std::string told;
    if (firstStart) {
        told = "Made the authority " + authorityFile + " and the certificate " + file + ", naming " +
               listed(change.names) + ". " + copyOnce;
    } else if (change.authorityMade) {
        told = "Made the authority " + authorityFile + ", which signs this server's certificates. ";
    }
    if (!change.fault.empty() && !firstStart) {
        told +=
            change.fault + ", so it was made anew, naming " + listed(change.names) +
            ", and signed by the authority. " +
            (change.trustedElsewise ? "The players who trusted it before need the authority now. " + copyOnce
                                    : "The players' copies of the authority still hold.");
        if (!change.kept.empty()) {
            told += " The certificate that was there is kept as " + change.kept.front() + ".";
        }
    } else if (change.authorityMade && change.selfSigned) {
        told +=
            "It also holds " + file +
            ", which is served as before, so the copies that the players made of that go on working until it "
            "has to change. From now on, copy the authority instead.";
    } else if (change.authorityMade && change.trustedElsewise && !change.owners) {
        told +=
            file +
            ", which an authority of this server's from before signed, is served as before, so the players' "
            "copies of that authority go on working until it has to change. From now on, copy the new "
            "authority instead.";
    } else if (change.owners && (change.authorityMade || !change.missing.empty() || change.shownOutOfTime ||
                                 change.outOfOrder || !change.unheld.empty())) {
        told += toldOfOwners(change, file, keyFile);
    }
    if (change.authorityOutOfTime) {
        told += (told.empty() ? "" : "\n") +
                toldOfAuthority(*change.authorityOutOfTime, file, authorityFile, authorityKeyFile);
    }
    return told;
}

}  // namespace

std::vector<std::string> addressesToReach(const std::string& address) {
    const std::optional<std::string> exact = asAddress(address);
    const bool everyIPv4 = exact == "0.0.0.0";
    if (!everyIPv4 && exact != "::") {
        return {exact.value_or(address)};
    }
    std::vector<std::string> found;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        return found;
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    for (const ifaddrs* entry = all; entry != nullptr; entry = entry->ifa_next) {
        const sockaddr* socket = entry->ifa_addr;
        const void* bytes = nullptr;
        if (socket != nullptr && socket->sa_family == AF_INET) {
            bytes = &reinterpret_cast<const sockaddr_in*>(socket)->sin_addr;
        } else if (socket != nullptr && socket->sa_family == AF_INET6 && !everyIPv4) {
            const auto* inner = &reinterpret_cast<const sockaddr_in6*>(socket)->sin6_addr;
            bytes = IN6_IS_ADDR_LINKLOCAL(inner) ? nullptr : inner;
        }
        if (bytes != nullptr && inet_ntop(socket->sa_family, bytes, text.data(), text.size()) != nullptr &&
            std::ranges::find(found, text.data()) == found.end()) {
            found.emplace_back(text.data());
        }
    }
    freeifaddrs(all);
    return found;
}

std::vector<std::string> hostNames() {
    std::vector<std::string> names{"localhost"};
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0 && isHostName(host.data()) &&
        names.front() != host.data()) {
        names.emplace_back(host.data());
    }
    return names;
}

bool isAddress(const std::string& name) {
    return asAddress(name).has_value();
}

std::optional<OddAddress> oddAddress(const std::string& name) {
    const bool numbers =
        !name.empty() && name.find_first_not_of("0123456789abcdefABCDEFxX.") == std::string::npos;
    if (!numbers || !endsInNumber(name) || asAddress(name)) {
        return std::nullopt;
    }
    // Four decimal numbers, some with zeros in front: the address that they were meant for.
    std::vector<int> parts{0};
    for (const char letter : name) {
        if (letter == '.') {
            parts.push_back(0);
        } else {
            parts.back() = std::isdigit(static_cast<unsigned char>(letter)) != 0 && parts.back() <= 255
                               ? parts.back() * 10 + (letter - '0')
                               : 256;
        }
    }
    const bool decimal = parts.size() == 4 && name.find("..") == std::string::npos && name.front() != '.' &&
                         name.back() != '.' &&
                         std::ranges::all_of(parts, [](int part) { return part <= 255; });
    if (decimal) {
        std::string plain;
        for (const int part : parts) {
            plain += (plain.empty() ? "" : ".") + std::to_string(part);
        }
        return OddAddress{"has zeros in front of its numbers, which some programs read as octal", plain};
    }
    in_addr bytes{};
    std::array<char, INET_ADDRSTRLEN> text{};
    if (inet_aton(name.c_str(), &bytes) == 1 &&
        inet_ntop(AF_INET, &bytes, text.data(), text.size()) != nullptr) {
        return OddAddress{
            "is an IPv4 address written otherwise than as four plain numbers, which some programs take for a "
            "host name",
            text.data()};
    }
    return std::nullopt;
}

bool isCertifiableName(const std::string& name) {
    return asAddress(name) || isHostName(name);
}

namespace {

// The certificates in the file, or none when it cannot be read whole.
std::vector<Owned<X509>> certificatesInFile(const std::filesystem::path& file) {
    bool whole = false;
    const std::string text = contentOf(file);
    auto all = certificatesIn(text, whole);
    return whole ? std::move(all) : std::vector<Owned<X509>>();
}

}  // namespace

std::vector<std::string> namesInCertificate(const std::filesystem::path& certificateFile) {
    const auto all = certificatesInFile(certificateFile);
    X509* served = servedAmong(all, nullptr);
    return served != nullptr ? namesIn(served) : std::vector<std::string>();
}

bool certificateNames(const std::filesystem::path& certificateFile, const std::string& name) {
    const auto all = certificatesInFile(certificateFile);
    X509* served = servedAmong(all, nullptr);
    return served != nullptr && certifies(served, name);
}

std::string chainToServe(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) {
    const auto all = certificatesInFile(certificateFile);
    const auto key = keyIn(keyFile, contentOf(keyFile));
    X509* served = servedAmong(all, key.get());
    if (served == nullptr) {
        return "";
    }
    std::vector<X509*> order = chainOf(served, all);
    for (const auto& certificate : all) {
        if (std::ranges::find(order, certificate.get()) == order.end()) {
            order.push_back(certificate.get());
        }
    }
    const bool asInFile = std::ranges::equal(order, all, {}, {}, &Owned<X509>::get);
    std::string chain;
    for (X509* certificate : order) {
        chain += pemOf(certificate);
    }
    return asInFile ? "" : chain;
}

std::filesystem::path authorityFileBeside(const std::filesystem::path& certificateFile) {
    return certificateFile.parent_path() / "authority.pem";
}

std::filesystem::path authorityKeyFileBeside(const std::filesystem::path& certificateFile) {
    return certificateFile.parent_path() / "authority-key.pem";
}

std::string ensureCertificate(const std::filesystem::path& certificateFile,
                              const std::filesystem::path& keyFile, const std::vector<std::string>& names,
                              const std::vector<std::string>& courtesy, const std::vector<std::string>& ours,
                              Clock::time_point clock, const std::vector<std::string>& reached,
                              bool proxied) {
    const std::time_t now = Clock::to_time_t(clock);
    const std::string authorityFile = authorityFileBeside(certificateFile).string();
    const std::string file = certificateFile.string();
    // All is read before anything is written, so that a start that cannot go on changes nothing. A file that
    // is there and cannot be read whole may be the owner's, and is never replaced.
    const Folder folder = readFolder(certificateFile, keyFile);
    auto key = readKey(keyFile, folder.key, ifTheServerMadeIt);
    Authority authority = authorityBeside(certificateFile, folder);
    const std::optional<std::string>& shownText = folder.certificate;
    const auto held = readCertificates(certificateFile, shownText, ifTheServerMadeIt);
    const bool there = shownText.has_value();
    X509* served = servedAmong(held, key.get());
    Owned<X509> shown(served != nullptr && X509_up_ref(served) == 1 ? served : nullptr, X509_free);
    const bool signedByOurs =
        shown && authority.certificate && signedBy(shown.get(), authority.certificate.get());
    const bool owners = shown && !signedByOurs && !madeByAServer(shown.get());
    // One that the players trusted some other way: a copy of it, as before there was an authority, or an
    // authority of the server's from before, or a public authority.
    const bool trustedElsewise = there && !signedByOurs;
    const bool ownSigner = shown && signsItself(shown.get());
    const bool selfSigned = ownSigner && !owners && !signedByOurs;
    if (owners && (!key || X509_check_private_key(shown.get(), key.get()) != 1)) {
        const std::string why =
            key ? file + " does not go with " + keyFile.string() : keyFile.string() + " is not there";
        throw std::runtime_error(why + ", and " + file + ", " + ownersSigner(ownSigner) +
                                 ", can be served only with its own key; nothing was changed. Put its key "
                                 "back as " +
                                 keyFile.string() +
                                 "; or, to serve a certificate of the server's own, move " + file + " away.");
    }
    // The authorities that the owner's file holds after the certificate, and the one that it lacks: the
    // players' games know only the authority above them all. One that this computer trusts is taken to be
    // such, and so is any that signed an authority.
    const std::vector<X509*> chain = owners ? chainOf(shown.get(), held) : std::vector<X509*>();
    const bool unheld = owners && chain.size() == 1 && !ownSigner && !signedByOneTrustedHere(shown.get());
    if (!authority.certificate) {
        makeAuthorityBeside(certificateFile, authority, now);
    }

    // One from elsewhere need not name `ours`, since the players reach it by the other names.
    const auto usual = [](const std::string& name) { return asAddress(name).value_or(lowered(name)); };
    const auto addNew = [&](std::vector<std::string>& to, const std::vector<std::string>& from) {
        for (const std::string& name : from) {
            if (std::ranges::find(to, usual(name)) == to.end()) {
                to.push_back(usual(name));
            }
        }
    };
    std::vector<std::string> wanted;
    std::ranges::transform(names, std::back_inserter(wanted), usual);
    const std::size_t wantedOfAny = wanted.size();
    addNew(wanted, ours);
    const auto wantedOfShown = trustedElsewise ? std::span(wanted).first(wantedOfAny) : std::span(wanted);
    std::vector<std::string> missing;
    const auto lacks = [&](const std::string& name) { return !shown || !certifies(shown.get(), name); };
    std::ranges::copy_if(wantedOfShown, std::back_inserter(missing), lacks);
    // Once the owner's misses a name that it was given, every way in that it lacks is told.
    if (owners && !missing.empty()) {
        std::vector<std::string> ways = wanted;
        addNew(ways, reached);
        missing.clear();
        std::ranges::copy_if(ways, std::back_inserter(missing), lacks);
    }
    const std::optional<std::string> oldTitle =
        shown && !trustedElsewise ? unnamedCommonName(shown.get()) : std::nullopt;
    const std::optional<OutOfTime> shownOutOfTime = shown ? outOfTime(shown.get(), now) : std::nullopt;
    std::string fault;
    if (owners) {
        // Never replaced: the owner chose it, and the players may trust it by its own authority alone.
    } else if (!there) {
        fault = file + " was not there";
    } else if (!missing.empty()) {
        fault = file + " did not name " + listed(missing);
    } else if (!key || X509_check_private_key(shown.get(), key.get()) != 1) {
        fault = key ? file + " does not go with " + keyFile.string() : keyFile.string() + " was not there";
    } else if (oldTitle) {
        fault = file + " had the common name \"" + *oldTitle + "\", which is not one of its names";
    } else if (shownOutOfTime) {
        fault = file + " " + shownOutOfTime->told;
    }

    std::vector<std::string> all;
    std::vector<std::string> kept;
    if (owners) {
        all = namesIn(shown.get());
    } else if (!fault.empty()) {
        std::ranges::transform(shown ? namesIn(shown.get()) : courtesy, std::back_inserter(all), usual);
        for (const std::string& name : wanted) {
            if (std::ranges::find(all, name) == all.end()) {
                all.push_back(name);
            }
        }
        const bool newKey = !key;
        if (newKey) {
            key.reset(EVP_EC_gen("P-256"));
        }
        std::vector<std::string> titles = wanted;
        titles.insert(titles.end(), all.begin(), all.end());
        shown = key ? makeServed(key.get(), all, commonNameAmong(titles), authority.certificate.get(),
                                 authority.key.get(), now)
                    : Owned<X509>(nullptr, X509_free);
        if (!shown) {
            throw std::runtime_error("cannot make the certificate " + file);
        }
        // One that the players trusted otherwise may be worth going back to.
        // Its key, which was not there or goes with it, is never replaced.
        if (trustedElsewise) {
            kept.push_back(keepCopy(certificateFile, *shownText, publicMode).string());
        }
        if (newKey) {
            writeKey(keyFile, key.get());
        }
        writeFile(certificateFile, pemOf(shown.get()) + pemOf(authority.certificate.get()), publicMode);
    }
    // While the server shows a certificate that its authority did not sign, the authority's file holds that
    // one too, so that a copy of the file made now lets the player in with either.
    const bool foreign = !signedBy(shown.get(), authority.certificate.get());
    const std::string trusted =
        pemOf(authority.certificate.get()) + (foreign ? pemOf(shown.get()) : std::string());
    if (contentOf(authorityFile) != trusted) {
        writeFile(authorityFile, trusted, publicMode);
    }

    return toldOwner(
        {.authorityMade = authority.made,
         .there = there,
         .selfSigned = selfSigned,
         .trustedElsewise = trustedElsewise,
         .owners = owners,
         .ownersSignsItself = owners && ownSigner,
         .outOfOrder = owners && !held.empty() && held.front().get() != served,
         .unheld = unheld ? titleOf(X509_get_issuer_name(served)) : "",
         .proxied = proxied,
         .fault = fault,
         .names = all,
         .kept = kept,
         .missing = owners ? missing : std::vector<std::string>(),
         .shownOutOfTime = owners ? shownOutOfTime : std::nullopt,
         // Only what the authority signed depends on it.
         .authorityOutOfTime = foreign ? std::nullopt : outOfTime(authority.certificate.get(), now)},
        file, keyFile.string(), authorityFile, authorityKeyFileBeside(certificateFile).string());
}

}  // namespace marovelle
