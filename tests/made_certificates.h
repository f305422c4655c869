#pragma once
// Certificates that a test makes itself, with OpenSSL alone, as an authority other than the server would, and
// their PEM text. In a namespace of their own, as the game has a Shape of its own.

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace marovelle::made_certificates {

template <class T>
using Held = std::shared_ptr<T>;

// A certificate that the test makes, with its key.
struct Made {
    Held<X509> certificate;
    Held<EVP_PKEY> key;
};

// How a certificate is made: an authority unless it has names; valid from and until these offsets from now,
// in seconds; signed by `signer`, or by itself; with the key given, as a renewed one keeps it.
struct Shape {
    std::string title;       // its common name, which may hold any bytes
    std::string names = "";  // as in a subjectAltName line, "DNS:localhost,IP:127.0.0.1"
    const Made* signer = nullptr;
    bool maySign = true;
    long from = -24 * 60 * 60;
    long until = 2 * 24 * 60 * 60;
    Held<EVP_PKEY> key = nullptr;
    // An authority with no basic constraints at all, which only its key usage lets sign.
    bool unmarked = false;
    long pathLength = -1;  // how many authorities it allows below itself, if it says
    // Names as its signer's key that of this one, in place of the signer's.
    const Made* keyIdOf = nullptr;
    int rsaBits = 0;    // an RSA key of that size, in place of an elliptic one
    bool sha1 = false;  // signed over a SHA-1 digest, as authorities no longer sign
    // Further extensions, by name (or number) and value as in a configuration file.
    std::vector<std::pair<std::string, std::string>> extensions = {};
    // Its key usage, as in a configuration file, in place of the one that its kind has.
    std::string keyUsage = "";
};

inline Made make(const Shape& shape) {
    Made made{{X509_new(), X509_free},
              shape.key ? shape.key
              : shape.rsaBits > 0
                  ? Held<EVP_PKEY>(EVP_RSA_gen(static_cast<unsigned>(shape.rsaBits)), EVP_PKEY_free)
                  : Held<EVP_PKEY>(EVP_EC_gen("P-256"), EVP_PKEY_free)};
    X509* certificate = made.certificate.get();
    X509* signer = shape.signer != nullptr ? shape.signer->certificate.get() : certificate;
    static long serial = 5000;
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), ++serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), shape.from);
    X509_gmtime_adj(X509_getm_notAfter(certificate), shape.until);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(shape.title.data()),
                               static_cast<int>(shape.title.size()), -1, 0);
    X509_set_issuer_name(certificate, X509_get_subject_name(signer));
    X509_set_pubkey(certificate, made.key.get());
    const bool served = !shape.names.empty();
    X509V3_CTX context;
    X509V3_set_ctx(&context, signer, certificate, nullptr, nullptr, 0);
    const std::string length = shape.pathLength >= 0 ? ",pathlen:" + std::to_string(shape.pathLength) : "";
    std::vector<std::pair<std::string, std::string>> extensions{
        {"basicConstraints", shape.unmarked             ? ""
                             : served || !shape.maySign ? "critical,CA:FALSE"
                                                        : "critical,CA:TRUE" + length},
        {"keyUsage", !shape.keyUsage.empty() ? shape.keyUsage
                     : served                ? "critical,digitalSignature"
                                             : "critical,keyCertSign"},
        {"subjectAltName", shape.names},
        {"subjectKeyIdentifier", "hash"},
    };
    extensions.insert(extensions.end(), shape.extensions.begin(), shape.extensions.end());
    // One that an authority signed names the authority's key, as authorities do.
    const Made* keyOf = shape.keyIdOf != nullptr ? shape.keyIdOf : shape.signer;
    X509V3_CTX signersKey;
    if (keyOf != nullptr) {
        X509V3_set_ctx(&signersKey, keyOf->certificate.get(), certificate, nullptr, nullptr, 0);
    }
    for (const auto& [kind, value] : extensions) {
        if (!value.empty()) {
            X509_EXTENSION* extension = X509V3_EXT_nconf(nullptr, &context, kind.c_str(), value.c_str());
            X509_add_ext(certificate, extension, -1);
            X509_EXTENSION_free(extension);
        }
    }
    if (keyOf != nullptr) {
        X509_EXTENSION* extension =
            X509V3_EXT_nconf(nullptr, &signersKey, "authorityKeyIdentifier", "keyid:always");
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(certificate, shape.signer != nullptr ? shape.signer->key.get() : made.key.get(),
              shape.sha1 ? EVP_sha1() : EVP_sha256());
    return made;
}

inline std::string pemOf(X509* certificate) {
    const Held<BIO> out(BIO_new(BIO_s_mem()), BIO_free_all);
    PEM_write_bio_X509(out.get(), certificate);
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(out.get(), &bytes);
    return {bytes, static_cast<std::size_t>(size)};
}

inline std::string pemOf(EVP_PKEY* key) {
    const Held<BIO> out(BIO_new(BIO_s_mem()), BIO_free_all);
    PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(out.get(), &bytes);
    return {bytes, static_cast<std::size_t>(size)};
}

}  // namespace marovelle::made_certificates
