#pragma once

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

// Makes sure that the certificate names each of `names` (host names and addresses as text). A missing
// certificate is made, naming `courtesy` too, with a key unless the key is already there. One that misses
// a name is made anew with the same key, naming what it named before as well, so that moving between
// addresses does not change it every time. It cannot sign others, so trusting it trusts only this server.
// Returns what it did, for the owner to read; empty when the certificate was already right. Throws if it
// cannot be made.
std::string ensureCertificate(const std::filesystem::path& certificateFile,
                              const std::filesystem::path& keyFile, const std::vector<std::string>& names,
                              const std::vector<std::string>& courtesy = {});

// The names that a certificate file holds, in its order; empty when it cannot be read.
std::vector<std::string> namesInCertificate(const std::filesystem::path& certificateFile);

}  // namespace marovelle
