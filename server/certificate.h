#pragma once
// What proves the server to the games. The server makes, once, an authority of its own that can do nothing
// but sign, and shows the games a certificate that the authority signed. A player copies the authority once
// and from then on trusts whatever certificate the server makes, on any address and under any name.

#include <filesystem>
#include <string>
#include <vector>

namespace marovelle {

// The addresses by which clients reach a server listening on `address`: the address itself, or every
// address of this machine when it listens on all of them (link-local ones aside, as nobody types them).
std::vector<std::string> addressesToReach(const std::string& address);

// localhost and this machine's host name.
std::vector<std::string> hostNames();

bool isAddress(const std::string& name);

// Whether `name` can stand in a certificate: an IPv4 or IPv6 address, or a host name.
bool isCertifiableName(const std::string& name);

// The file that the players copy, and the key that signs, beside the served certificate. The file holds the
// authority and, while the server still shows a certificate that it did not sign, that certificate too, so a
// copy of it is good whichever of the two the server shows.
std::filesystem::path authorityFileBeside(const std::filesystem::path& certificateFile);
std::filesystem::path authorityKeyFileBeside(const std::filesystem::path& certificateFile);

// Makes sure that the certificate names each of `names` (host names and addresses as text), making the
// authority first if there is none. A certificate that the authority signed, or one made anew, must name each
// of `ours` too; one from elsewhere need not, as the players reach it by `names`. A certificate that misses a
// name, or is missing, or that the authority signed under a common name that is none of its names, as earlier
// servers made them, is made anew with the same key, signed by the authority and followed by it in the
// file, with a common name that is one of its names. It names what the one before named as well, or
// `courtesy` when there was none, so that moving between addresses does not change it every time. One from
// elsewhere that is made anew is kept in a copy beside it, and so is its key if that is replaced. Any other
// certificate from elsewhere that names everything is left as it is, so that the players' copies of it
// still hold. Keys are readable by their owner only. Returns what it did, for the owner to read; empty when
// all was already right. Throws if the authority is damaged or half missing, or a file cannot be written.
std::string ensureCertificate(const std::filesystem::path& certificateFile,
                              const std::filesystem::path& keyFile, const std::vector<std::string>& names,
                              const std::vector<std::string>& courtesy = {},
                              const std::vector<std::string>& ours = {});

// The names that a certificate file holds, in its order; empty when it cannot be read.
std::vector<std::string> namesInCertificate(const std::filesystem::path& certificateFile);

}  // namespace marovelle
