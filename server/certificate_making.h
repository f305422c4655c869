#pragma once
// The certificates that the server makes for itself: its authority, and the certificate that it signs.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pem.h"

namespace marovelle {

// What servers call their authorities, and what they called their certificates before they had one.
constexpr std::string_view authorityTitle = "Marovelle server authority ";
constexpr std::string_view selfSignedTitle = "Marovelle local server";

// A client that still reads the common name takes it for a name of the server's, so it is the first host
// name among `names` that fits one, or else the first address. Without either, there is none.
std::string commonNameAmong(const std::vector<std::string>& names);

// The first common name of the certificate that is not one of the names that it holds, if there is one.
std::optional<std::string> unnamedCommonName(X509* certificate);

// The authority can only sign certificates, and only ones that sign nothing themselves. Its name carries a
// random part, so that the authorities of two servers are never taken for each other. Null if it cannot be
// made.
Owned<X509> makeAuthority(EVP_PKEY* key, std::time_t now);

// The certificate for `names`, with the common name given (none if it is empty), signed by the authority.
Owned<X509> makeServed(EVP_PKEY* key, const std::vector<std::string>& names, const std::string& commonName,
                       X509* authority, EVP_PKEY* authorityKey, std::time_t now);

// Whether a server made the certificate, though not with its authority of now: one that servers signed
// themselves before they had an authority, or one that an authority signed that has since been replaced.
bool madeByAServer(X509* certificate);

}  // namespace marovelle
