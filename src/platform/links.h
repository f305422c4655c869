#pragma once
// Which addresses the game is willing to open.

#include <string>

namespace marovelle {

// A well-formed http or https address with a host.
bool isWebAddress(const std::string& address);

// A host name or number, with or without a port, and nothing else.
bool isHost(const std::string& text);

// An IPv6 address alone, without brackets or a port.
bool isIpv6Address(const std::string& text);

}  // namespace marovelle
