#pragma once
// Which addresses the game is willing to open.

#include <string>

namespace marovelle {

// A well-formed http or https address with a host.
bool isWebAddress(const std::string& address);

// A host name or number, with or without a port, and nothing else.
bool isHost(const std::string& text);

}  // namespace marovelle
