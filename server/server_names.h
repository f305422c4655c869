#pragma once
// The names and addresses by which the players reach this computer, and how they may be written.

#include <optional>
#include <string>
#include <vector>

#include "trust/host_names.h"

namespace marovelle {

// The addresses by which clients reach a server listening on `address`: the address itself, or every
// address of this machine when it listens on all of them (link-local ones aside, as nobody types them).
std::vector<std::string> addressesToReach(const std::string& address);

// localhost and this machine's host name.
std::vector<std::string> hostNames();

// An IPv4 address written otherwise than as four plain numbers, such as 192.0.2.010 or 3221225991, which
// programs read in different ways: some take zeros in front for octal, and a certificate takes such a form
// for a host name, which no game matches as it reads it as an address.
struct OddAddress {
    std::string why;    // says what is odd about it, following the name
    std::string plain;  // the address as it is to be written
};
std::optional<OddAddress> oddAddress(const std::string& name);

// Whether `name` can stand in a certificate: an IPv4 or IPv6 address, or a host name, in any letters. An odd
// address is neither, nor is a name that ends in a number, as games read it as an address.
bool isCertifiableName(const std::string& name);

// The name as a certificate holds it: an address in its usual form, a host name in ASCII and in lower case.
std::string certifiedForm(const std::string& name);

}  // namespace marovelle
