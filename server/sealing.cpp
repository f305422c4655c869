/*
 * Keeps secrets in two forms with libsodium: a one-way password hash, and a box encrypted under a
 * key derived from a password. seal draws a salt and a nonce, derives the key from password and
 * salt, and returns salt, nonce and box as hex; unseal takes these apart in the same layout and
 * derives the same key again. A failure inside libsodium throws, while a wrong password gives only
 * false or no value.
 */
#include "sealing.h"

#include <sodium.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace marovelle {
namespace {

using Bytes = std::vector<unsigned char>;
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Sealed text does not record these costs, so changing them leaves everything sealed before
// unopenable. Hashes carry their own and still verify.
constexpr auto effort = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr auto memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// A sealed secret is its salt, its nonce and then its box.
constexpr std::size_t nonceAt = crypto_pwhash_SALTBYTES;
constexpr std::size_t boxAt = nonceAt + crypto_secretbox_NONCEBYTES;
// With a 16-byte salt, a 24-byte nonce and a 16-byte tag this is 56, so a 12-byte secret seals to
// 68 bytes, or 136 hex digits.
constexpr std::size_t overhead = boxAt + crypto_secretbox_MACBYTES;

void require(bool done) {
    if (!done) {
        throw std::runtime_error("libsodium could not do its work");
    }
}

void start() {
    // sodium_init returns 1 when it has already run, so repeated calls pass.
    require(sodium_init() >= 0);
}

Key keyFrom(const std::string& password, const Bytes& sealed) {
    Key key{};
    require(crypto_pwhash(key.data(), key.size(), password.data(), password.size(), sealed.data(), effort,
                          memory, crypto_pwhash_ALG_ARGON2ID13) == 0);
    return key;
}

}  // namespace

std::string hashSecret(const std::string& secret) {
    start();
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    require(crypto_pwhash_str(hash.data(), secret.data(), secret.size(), effort, memory) == 0);
    return hash.data();
}

bool matchesHash(const std::string& secret, const std::string& hash) {
    start();
    return crypto_pwhash_str_verify(hash.c_str(), secret.data(), secret.size()) == 0;
}

std::string seal(const std::string& secret, const std::string& password) {
    start();
    const Bytes plain(secret.begin(), secret.end());
    Bytes sealed(overhead + plain.size());
    // Fills salt and nonce in one go, and must come before keyFrom, which reads the salt from the
    // front of `sealed`.
    randombytes_buf(sealed.data(), boxAt);
    require(crypto_secretbox_easy(&sealed[boxAt], plain.data(), plain.size(), &sealed[nonceAt],
                                  keyFrom(password, sealed).data()) == 0);
    std::vector<char> hex(2 * sealed.size() + 1);
    return sodium_bin2hex(hex.data(), hex.size(), sealed.data(), sealed.size());
}

std::optional<std::string> unseal(const std::string& sealed, const std::string& password) {
    start();
    Bytes bytes(sealed.size() / 2);
    // Short or non-hex text is turned away before the slow key derivation. An odd digit count
    // fails too, as the last digit has no partner.
    if (bytes.size() <= overhead || sodium_hex2bin(bytes.data(), bytes.size(), sealed.data(), sealed.size(),
                                                   nullptr, nullptr, nullptr) != 0) {
        return std::nullopt;
    }
    Bytes plain(bytes.size() - overhead);
    // The tag is checked on opening, so a wrong password and altered bytes look the same to the
    // caller.
    if (crypto_secretbox_open_easy(plain.data(), &bytes[boxAt], bytes.size() - boxAt, &bytes[nonceAt],
                                   keyFrom(password, bytes).data()) != 0) {
        return std::nullopt;
    }
    return std::string(plain.begin(), plain.end());
}

std::string sealedDecoy() {
    start();
    std::array<unsigned char, 32> password{};
    randombytes_buf(password.data(), password.size());
    return seal(std::string(12, '0'), std::string(password.begin(), password.end()));
}

}  // namespace marovelle
