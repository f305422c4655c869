/*
 * Works out the names and addresses that lead to this machine, and decides how a given name is to
 * be written. Parsing is left to the helpers of the included header, with asAddress tried first,
 * so that a host name is considered only for what is no address. oddAddress picks out what looks
 * numeric yet is not accepted as an address, and offers its plain form.
 */
#include "server_names.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace marovelle {

std::vector<std::string> addressesToReach(const std::string& address) {
    const std::optional<std::string> exact = asAddress(address);
    const bool everyIPv4 = exact == "0.0.0.0";
    // An empty `exact` equals neither wildcard, so a host name is returned as it was given.
    if (!everyIPv4 && exact != "::") {
        return {exact.value_or(address)};
    }
    std::vector<std::string> found;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        // The list is empty when the interfaces cannot be read, so callers must allow for that.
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
    // One byte less than the array is offered, so a name that fills it still ends in a zero.
    if (gethostname(host.data(), host.size() - 1) == 0 && isHostName(host.data()) &&
        names.front() != host.data()) {
        names.emplace_back(host.data());
    }
    return names;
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
            // 256 marks a part as unusable. Once past 255 a part never comes back into range, and
            // it cannot overflow however many digits follow.
            parts.back() = std::isdigit(static_cast<unsigned char>(letter)) != 0 && parts.back() <= 255
                               ? parts.back() * 10 + (letter - '0')
                               : 256;
        }
    }
    // An empty part counts as 0 above, so stray dots have to be looked for in the text itself.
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
    // Takes the remaining forms, such as a single number: 3221225991 is 0xC0000207, so 192.0.2.7.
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

std::string certifiedForm(const std::string& name) {
    // Does not check the name; isCertifiableName is the test for that.
    return asAddress(name).value_or(comparableName(name));
}

}  // namespace marovelle
