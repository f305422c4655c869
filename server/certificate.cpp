#include "certificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace marovelle {
namespace {

constexpr long secondsADay = 24L * 60 * 60;
constexpr long daysValid = 3650;

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

bool extend(X509* certificate, int kind, const char* value) {
    const Owned<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, nullptr, kind, value),
                                          X509_EXTENSION_free);
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

bool fillIn(X509* certificate, EVP_PKEY* key) {
    const auto* title = reinterpret_cast<const unsigned char*>("Marovelle local server");
    X509_NAME* name = X509_get_subject_name(certificate);
    return X509_set_version(certificate, X509_VERSION_3) == 1 &&
           ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) == 1 &&
           X509_gmtime_adj(X509_getm_notBefore(certificate), -secondsADay) != nullptr &&
           X509_gmtime_adj(X509_getm_notAfter(certificate), daysValid * secondsADay) != nullptr &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, title, -1, -1, 0) == 1 &&
           X509_set_issuer_name(certificate, name) == 1 && X509_set_pubkey(certificate, key) == 1 &&
           extend(certificate, NID_basic_constraints, "critical,CA:FALSE") &&
           extend(certificate, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1") &&
           X509_sign(certificate, key, EVP_sha256()) > 0;
}

template <class Write>
bool writeFile(const std::filesystem::path& file, Write write) {
    const Owned<BIO> out(BIO_new_file(file.c_str(), "w"), BIO_free_all);
    return out && write(out.get()) == 1 && BIO_flush(out.get()) == 1;
}

}  // namespace

void ensureCertificate(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) {
    if (std::filesystem::exists(certificateFile)) {
        return;
    }
    const Owned<EVP_PKEY> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const Owned<X509> certificate(X509_new(), X509_free);
    const bool made =
        key && certificate && fillIn(certificate.get(), key.get()) &&
        writeFile(keyFile,
                  [&](BIO* out) {
                      return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
                  }) &&
        writeFile(certificateFile, [&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()); });
    if (!made) {
        throw std::runtime_error("cannot make the certificate " + certificateFile.string());
    }
}

}  // namespace marovelle
