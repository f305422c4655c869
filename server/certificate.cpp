#include "certificate.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <stdexcept>

namespace marovelle {
namespace {

constexpr long secondsADay = 24L * 60 * 60;
constexpr long daysValid = 3650;
constexpr int serialBits = 63;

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

std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char letter) { return std::tolower(letter); });
    return text;
}

bool isHostName(const std::string& name) {
    if (name.empty() || name.size() > 253 || name.front() == '.' || name.back() == '.') {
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

bool certifies(X509* certificate, const std::string& name) {
    return asAddress(name) ? X509_check_ip_asc(certificate, name.c_str(), 0) == 1
                           : X509_check_host(certificate, name.data(), name.size(), 0, nullptr) == 1;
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

bool nameAll(X509* certificate, const std::vector<std::string>& names) {
    const Owned<GENERAL_NAMES> all(GENERAL_NAMES_new(), GENERAL_NAMES_free);
    for (const std::string& name : names) {
        GENERAL_NAME* entry = a2i_GENERAL_NAME(nullptr, nullptr, nullptr,
                                               asAddress(name) ? GEN_IPADD : GEN_DNS, name.c_str(), 0);
        if (entry == nullptr || sk_GENERAL_NAME_push(all.get(), entry) == 0) {
            GENERAL_NAME_free(entry);
            return false;
        }
    }
    return X509_add1_ext_i2d(certificate, NID_subject_alt_name, all.get(), 0, X509V3_ADD_DEFAULT) == 1;
}

bool extend(X509* certificate, int kind, const char* value) {
    const Owned<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, nullptr, kind, value),
                                          X509_EXTENSION_free);
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// Each certificate gets a serial of its own, so that one made anew is never taken for the one before.
bool setSerial(X509* certificate) {
    const Owned<BIGNUM> serial(BN_new(), BN_free);
    return serial && BN_rand(serial.get(), serialBits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
           BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr;
}

bool fillIn(X509* certificate, EVP_PKEY* key, const std::vector<std::string>& names) {
    const auto* title = reinterpret_cast<const unsigned char*>("Marovelle local server");
    X509_NAME* name = X509_get_subject_name(certificate);
    return X509_set_version(certificate, X509_VERSION_3) == 1 && setSerial(certificate) &&
           X509_gmtime_adj(X509_getm_notBefore(certificate), -secondsADay) != nullptr &&
           X509_gmtime_adj(X509_getm_notAfter(certificate), daysValid * secondsADay) != nullptr &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, title, -1, -1, 0) == 1 &&
           X509_set_issuer_name(certificate, name) == 1 && X509_set_pubkey(certificate, key) == 1 &&
           extend(certificate, NID_basic_constraints, "critical,CA:FALSE") && nameAll(certificate, names) &&
           X509_sign(certificate, key, EVP_sha256()) > 0;
}

// Writes beside the file and then moves it in place, so that a crash leaves the old file or the new one.
template <class Write>
bool writeFile(const std::filesystem::path& file, Write write) {
    const std::filesystem::path partial = file.string() + ".new";
    const Owned<BIO> out(BIO_new_file(partial.c_str(), "w"), BIO_free_all);
    std::error_code failure;
    return out && write(out.get()) == 1 && BIO_flush(out.get()) == 1 &&
           (std::filesystem::rename(partial, file, failure), !failure);
}

template <class T>
Owned<T> readFile(const std::filesystem::path& file, T* (*read)(BIO*, T**, pem_password_cb*, void*),
                  void (*free)(T*)) {
    const Owned<BIO> in(BIO_new_file(file.c_str(), "r"), BIO_free_all);
    return Owned<T>(in ? read(in.get(), nullptr, nullptr, nullptr) : nullptr, free);
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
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

bool isCertifiableName(const std::string& name) {
    return asAddress(name) || isHostName(name);
}

std::vector<std::string> namesInCertificate(const std::filesystem::path& certificateFile) {
    const auto certificate = readFile(certificateFile, PEM_read_bio_X509, X509_free);
    return certificate ? namesIn(certificate.get()) : std::vector<std::string>();
}

std::string ensureCertificate(const std::filesystem::path& certificateFile,
                              const std::filesystem::path& keyFile, const std::vector<std::string>& names,
                              const std::vector<std::string>& courtesy) {
    const bool there = std::filesystem::exists(certificateFile);
    const auto earlier = readFile(certificateFile, PEM_read_bio_X509, X509_free);
    const auto usual = [](const std::string& name) { return asAddress(name).value_or(lowered(name)); };
    std::vector<std::string> wanted;
    std::ranges::transform(names, std::back_inserter(wanted), usual);
    std::vector<std::string> missing;
    std::ranges::copy_if(wanted, std::back_inserter(missing), [&](const std::string& name) {
        return !earlier || !certifies(earlier.get(), name);
    });
    if (earlier && missing.empty()) {
        return "";
    }
    std::vector<std::string> all;
    std::ranges::transform(earlier ? namesIn(earlier.get()) : courtesy, std::back_inserter(all), usual);
    for (const std::string& name : wanted) {
        if (std::ranges::find(all, name) == all.end()) {
            all.push_back(name);
        }
    }

    auto key = readFile(keyFile, PEM_read_bio_PrivateKey, EVP_PKEY_free);
    const bool newKey = !key;
    if (newKey) {
        key.reset(EVP_EC_gen("P-256"));
    }
    const Owned<X509> certificate(X509_new(), X509_free);
    const bool made =
        key && certificate && fillIn(certificate.get(), key.get(), all) &&
        (!newKey || writeFile(keyFile,
                              [&](BIO* out) {
                                  return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0,
                                                                  nullptr, nullptr);
                              })) &&
        writeFile(certificateFile, [&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); });
    if (!made) {
        throw std::runtime_error("cannot make the certificate " + certificateFile.string());
    }
    if (!there) {
        return "Made " + certificateFile.string() + ", naming " + listed(all);
    }
    return certificateFile.string() +
           (earlier ? " did not name " + listed(missing) : std::string(" could not be read")) +
           ", so it was made anew, naming " + listed(all) +
           ". Copy it again to every computer that reaches this server.";
}

}  // namespace marovelle
