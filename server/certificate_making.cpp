/*
 * Builds X.509 certificates in memory with OpenSSL, and answers questions about ones already made.
 * makeAuthority and makeServed each run one chain of steps joined by &&: setBasics fills in
 * version, serial, dates, common name and public key, the issuer and the extensions follow, and
 * the signature comes last because it covers all that stands before it. The first step that fails
 * skips the rest, and the caller gets null.
 */
#include "certificate_making.h"

#include <openssl/bn.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>

#include "trust/chain.h"
#include "trust/host_names.h"

namespace marovelle {
namespace {

constexpr long secondsADay = 24L * 60 * 60;
constexpr int servedDays = 3650;
constexpr int authorityDays = 30 * 365;
constexpr int serialBits = 63;

template <std::size_t size>
std::string hexOf(const std::array<unsigned char, size>& bytes) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    for (const unsigned char byte : bytes) {
        text += {digits[byte >> 4], digits[byte & 15]};
    }
    return text;
}

// The names are critical when the certificate has no common name, as it then has no other.
bool nameAll(X509* certificate, const std::vector<std::string>& names, bool critical) {
    const Owned<GENERAL_NAMES> all(GENERAL_NAMES_new(), GENERAL_NAMES_free);
    for (const std::string& name : names) {
        GENERAL_NAME* entry = a2i_GENERAL_NAME(nullptr, nullptr, nullptr,
                                               asAddress(name) ? GEN_IPADD : GEN_DNS, name.c_str(), 0);
        // The list owns an entry only once the push has worked, so until then it is freed here.
        // GENERAL_NAME_free also takes the null of a name that could not be read.
        if (entry == nullptr || sk_GENERAL_NAME_push(all.get(), entry) == 0) {
            GENERAL_NAME_free(entry);
            return false;
        }
    }
    return X509_add1_ext_i2d(certificate, NID_subject_alt_name, all.get(), critical ? 1 : 0,
                             X509V3_ADD_DEFAULT) == 1;
}

// Builds the extension from OpenSSL's configuration text. The context lends it both certificates:
// "hash" reads the subject's public key, and "keyid" the issuer's subject key identifier, so those
// must be set before the call that needs them. X509_add_ext adds a copy, and the one made here is
// freed.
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
    // Both dates count from `now`, so a certificate of 3650 days spans 3651, the day before
    // included.
    return X509_set_version(certificate, X509_VERSION_3) == 1 && setSerial(certificate) &&
           X509_time_adj_ex(X509_getm_notBefore(certificate), 0, -secondsADay, &now) != nullptr &&
           X509_time_adj_ex(X509_getm_notAfter(certificate), days, 0, &now) != nullptr &&
           (title.empty() || X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                                        reinterpret_cast<const unsigned char*>(title.c_str()),
                                                        -1, -1, 0) == 1) &&
           X509_set_pubkey(certificate, key) == 1;
}

}  // namespace

std::string commonNameAmong(const std::vector<std::string>& names) {
    // OpenSSL refuses a common name of more than 64 characters, which would make setBasics fail.
    constexpr std::size_t longest = 64;
    const auto fits = [](const std::string& name) { return !asAddress(name) && name.size() <= longest; };
    const auto host = std::ranges::find_if(names, fits);
    const auto address = std::ranges::find_if(names, [](const std::string& name) { return isAddress(name); });
    return host != names.end() ? *host : address != names.end() ? *address : "";
}

std::optional<std::string> unnamedCommonName(X509* certificate) {
    for (const std::string& name : commonNamesOf(certificate)) {
        if (!certifies(certificate, name)) {
            return name;
        }
    }
    return std::nullopt;
}

// Four random bytes become eight hex digits at the end of the title. The issuer is copied from the
// subject, so setBasics must have named it by then. X509_sign gives the signature's length, or 0
// when it fails, hence the test for more than 0.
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
    // The key is the server's and the signature the authority's. With the authority as issuer in
    // the context, "keyid:always" copies its subject key identifier, and fails if it has none.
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

bool madeByAServer(X509* certificate) {
    // An authority's title ends in its random digits, so just its beginning is compared. An
    // authority itself gives false: it is self-signed, and its title is not the one that
    // self-signed server certificates carried.
    return signedBy(certificate, certificate)
               ? titleOf(X509_get_subject_name(certificate)) == selfSignedTitle
               : titleOf(X509_get_issuer_name(certificate)).starts_with(authorityTitle);
}

}  // namespace marovelle
