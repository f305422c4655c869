#pragma once
// Which addresses the game is willing to open.

#include <optional>
#include <string>

namespace marovelle {

// A well-formed http or https address with a host.
bool isWebAddress(const std::string& address);

// A host name or number, with or without a port, and nothing else.
bool isHost(const std::string& text);

// An IPv6 address alone, without brackets or a port.
bool isIpv6Address(const std::string& text);

// How a host that stands for an IPv4 address but is not written as four decimal numbers without leading
// zeros is written plainly: "192.000.002.010" as 192.0.2.10, though the network would read its parts as
// octal, and "3221225994", "0xc0.0.2.10" or "192.2.10" as the address that they are dialled as. Nothing for
// a plain address or any other host.
std::optional<std::string> plainIpv4(const std::string& host);

}  // namespace marovelle
