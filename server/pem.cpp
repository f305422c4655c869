/*
 * Converts OpenSSL certificates and keys to PEM text, reads certificates back, and words the
 * reason when a text cannot be read as wanted. The readers run until OpenSSL fails, judge the text
 * by how it failed, then empty the thread's error queue so that later calls find no stale error.
 * howDamaged draws its answers from those readers.
 */
#include "pem.h"

#include <openssl/err.h>
#include <openssl/pem.h>

namespace marovelle {

std::string pemOf(X509* certificate) {
    const Owned<BIO> out(BIO_new(BIO_s_mem()), BIO_free_all);
    char* bytes = nullptr;
    const bool written = out && PEM_write_bio_X509(out.get(), certificate) == 1;
    // A failed write leaves a null pointer and a size of 0, which make an empty string.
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

std::vector<Owned<X509>> certificatesIn(const std::string& text, bool& whole) {
    const Owned<BIO> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
    std::vector<Owned<X509>> all;
    while (X509* next = in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr) {
        all.emplace_back(next, X509_free);
    }
    // Reading stops with an error even at a good end. "No start line" means that nothing more was
    // found; another error means a broken block. The queue must be read before it is cleared.
    const unsigned long last = ERR_peek_last_error();
    whole = in && ERR_GET_LIB(last) == ERR_LIB_PEM && ERR_GET_REASON(last) == PEM_R_NO_START_LINE;
    ERR_clear_error();
    return all;
}

namespace {

int noPassphrase(char* /*text*/, int /*size*/, int /*writing*/, void* asked) {
    *static_cast<bool*>(asked) = true;
    // Refusing here makes the read fail instead of prompting at the terminal; `asked` still shows
    // that an encrypted key was found.
    return -1;
}

// Whether `text` holds a whole private key, perhaps one kept under a passphrase.
bool holdsAKey(const std::string& text) {
    const Owned<BIO> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
    bool asked = false;
    const Owned<EVP_PKEY> key(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, noPassphrase, &asked) : nullptr,
                              EVP_PKEY_free);
    ERR_clear_error();
    return key || asked;
}

}  // namespace

std::string howDamaged(const std::string& text, const std::string& wanted) {
    if (text.find("-----BEGIN ") == std::string::npos) {
        return "it holds none";
    }
    // Something whole of the other kind, as when the two files were swapped.
    bool whole = false;
    if (wanted == "certificate" && holdsAKey(text) && certificatesIn(text, whole).empty()) {
        return "it holds a private key, and no certificate";
    }
    // `whole` is set by the call to its left, so the order matters. A certificate followed by a
    // cut-off key leaves it false and gets the last answer.
    if (wanted == "key" && !certificatesIn(text, whole).empty() && whole) {
        return "it holds a certificate, and no key";
    }
    return "it is cut short or damaged";
}

}  // namespace marovelle
