/*
 * Turns a peer's socket address into text cut to a prefix; the named functions differ only in the
 * bit counts they hand to prefixOf.
 */
#include "addresses.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace marovelle {

std::string prefixOf(const sockaddr_storage& peer, int fourBits, int sixBits) {
    std::array<unsigned char, 16> bytes{};
    int family = AF_INET;
    std::size_t size = 4;
    // Any family but AF_INET is read as IPv6, so the caller must pass one of the two.
    if (peer.ss_family == AF_INET) {
        std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, size);
    } else {
        const in6_addr& address = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        const bool mapped = IN6_IS_ADDR_V4MAPPED(&address);
        family = mapped ? AF_INET : AF_INET6;
        size = mapped ? 4 : 16;
        // A mapped address holds its IPv4 part in the last four of 16 bytes, and is then cut by
        // `fourBits`.
        std::memcpy(bytes.data(), &address.s6_addr[mapped ? 12 : 0], size);
    }
    const int bits = family == AF_INET ? fourBits : sixBits;
    for (std::size_t at = 0; at < size; ++at) {
        // With 20 bits, byte 2 has 4 left: 0xFF00 >> 4 ends in 0xF0, which keeps its upper half.
        // The clamp prevents negative shifts past the prefix.
        bytes[at] &= static_cast<unsigned char>(0xFF00 >> std::clamp(bits - 8 * static_cast<int>(at), 0, 8));
    }
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (inet_ntop(family, bytes.data(), text.data(), text.size()) == nullptr) {
        return "";
    }
    return bits < static_cast<int>(8 * size) ? text.data() + ("/" + std::to_string(bits)) : text.data();
}

std::string addressOf(const sockaddr_storage& peer) {
    return prefixOf(peer, 32, 128);
}

std::string clientOf(const sockaddr_storage& peer) {
    // IPv4 keeps all 32 bits and so gets no suffix; IPv6 ends in "/64".
    return prefixOf(peer, 32, 64);
}

std::string networkOf(const sockaddr_storage& peer) {
    return prefixOf(peer, 24, 56);
}

std::string groupOf(const sockaddr_storage& peer) {
    return prefixOf(peer, 24, 48);
}

std::string shareOf(const sockaddr_storage& peer) {
    return prefixOf(peer, 16, 32);
}

}  // namespace marovelle
