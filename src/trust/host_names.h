#pragma once
// The one rule by which the game and its transfer server read host names and addresses, and tell whether a
// certificate is for the one dialled. Both build it; it needs no Qt, and nothing else of the game.

#include <openssl/types.h>

#include <optional>
#include <string>
#include <vector>

namespace marovelle {

// An IPv4 or IPv6 address in its shortest usual form, or nothing when `name` is no address.
std::optional<std::string> asAddress(const std::string& name);
bool isAddress(const std::string& name);

// A host name as names are compared: in ASCII (a name in other letters in the form that stands for it, as
// "xn--bcher-kva.example" for "bücher.example"), in lower case, without a final dot. Empty for anything that
// is no host name, such as a title with a space in it.
std::string comparableName(std::string name);

// Whether the last part of a name is a number, decimal or hexadecimal, which makes games read the whole name
// as an IPv4 address.
bool endsInNumber(const std::string& name);

// Whether `name` is a host name that can stand in a certificate: one that compares, without a dot at its end,
// and that does not end in a number.
bool isHostName(const std::string& name);

// Whether a name entry, which may stand for any one label with a leading "*.", is for `name`, which is
// comparable. A wildcard never covers a whole domain of the top level, as in "*.org", nor a part of a label.
// The entry is compared as it is written: only the name that the player types is mapped, so that an entry in
// other letters than ASCII's, as a common name in full-width letters, is for no name.
bool nameMatches(const std::string& entry, const std::string& name);

// Whether a game that dials `host` takes the certificate for one of that name: an address only by an address
// entry, however either is written; a host name by a name entry, or, only where the certificate has no
// entries of any kind, by its common name.
bool certifies(X509* certificate, const std::string& host);

// A name of a certificate as it is shown: a zero byte and the other control characters written as \0 and
// \xNN, and a backslash as two.
std::string shownName(const std::string& name);

// Whether a name of a certificate is one that a player can set servername to, so that a game that dials it
// may take the certificate: an address, a host name in ASCII, or one of these with "*." before it.
bool dialable(const std::string& name);

// A text of a certificate, such as a common name, in UTF-8.
std::string textOf(const ASN1_STRING* text);

// The common names of the certificate's subject, in its order.
std::vector<std::string> commonNamesOf(X509* certificate);

// The certificate's name and address entries, in its order, addresses in their usual form.
std::vector<std::string> namesIn(X509* certificate);

// The names that a certificate is told to name: its entries, or, where it has none of any kind, its common
// name, where that is a host name in some form.
std::vector<std::string> namesToTell(X509* certificate);

}  // namespace marovelle
