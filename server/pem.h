#pragma once
// Certificates and keys as the server's files hold them, in PEM text.

#include <openssl/types.h>

#include <memory>
#include <string>
#include <vector>

namespace marovelle {

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

std::string pemOf(X509* certificate);
std::string pemOf(EVP_PKEY* key);

// Every certificate in `text`, in its order, and whether they are all that it holds: none is cut short or
// damaged. Other things in it, such as a key, are passed over.
std::vector<Owned<X509>> certificatesIn(const std::string& text, bool& whole);

// What is wrong with a text that was to hold a `wanted` ("certificate" or "key") and cannot be read as one,
// following "it": "holds none", or what it holds in its place, or "is cut short or damaged".
std::string howDamaged(const std::string& text, const std::string& wanted);

}  // namespace marovelle
