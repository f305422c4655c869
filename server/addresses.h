#pragma once
// How the server names where a connection comes from: its address, the client it counts toward, and the
// networks whose requests take turns together.

#include <string>

struct sockaddr_storage;

namespace marovelle {

// The address with only its first bits kept, `fourBits` of IPv4 and `sixBits` of IPv6, as text, with the
// length of the prefix unless it keeps all. An IPv4 address that comes mapped into IPv6 is written as IPv4.
std::string prefixOf(const sockaddr_storage& peer, int fourBits, int sixBits);

std::string addressOf(const sockaddr_storage& peer);

// Whom a connection counts toward: its address, or for IPv6 its /64, which one holder has.
std::string clientOf(const sockaddr_storage& peer);

// The network whose requests take turns together, an IPv4 /24 or an IPv6 /56; the group that holds it, the
// same /24 or the IPv6 /48, which is what one customer is usually given; and the share that holds the group,
// an IPv4 /16 or an IPv6 /32, as a large network is given.
std::string networkOf(const sockaddr_storage& peer);
std::string groupOf(const sockaddr_storage& peer);
std::string shareOf(const sockaddr_storage& peer);

}  // namespace marovelle
