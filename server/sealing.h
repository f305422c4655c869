#pragma once
// How the server keeps secrets. Both forms are salted and slow to guess at, and are plain text to store.

#include <optional>
#include <string>

namespace marovelle {

// For a secret that only ever needs to be recognised.
std::string hashSecret(const std::string& secret);
bool matchesHash(const std::string& secret, const std::string& hash);

// For a secret that must be handed back to whoever knows the password. Opening it is also the test of the
// password, which is therefore not kept at all.
std::string seal(const std::string& secret, const std::string& password);
std::optional<std::string> unseal(const std::string& sealed, const std::string& password);

// A sealed secret that no password a person could type opens, and that takes as long to try as any other.
std::string sealedDecoy();

}  // namespace marovelle
