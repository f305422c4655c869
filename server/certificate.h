#pragma once
// What proves the server to the games. The server makes, once, an authority of its own that can do nothing
// but sign, and shows the games a certificate that the authority signed. A player copies the authority once
// and from then on trusts whatever certificate the server makes, on any address and under any name.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace marovelle {

// The addresses by which clients reach a server listening on `address`: the address itself, or every
// address of this machine when it listens on all of them (link-local ones aside, as nobody types them).
std::vector<std::string> addressesToReach(const std::string& address);

// localhost and this machine's host name.
std::vector<std::string> hostNames();

bool isAddress(const std::string& name);

// An IPv4 address written otherwise than as four plain numbers, such as 192.0.2.010 or 3221225991, which
// programs read in different ways: some take zeros in front for octal, and a certificate takes such a form
// for a host name, which no game matches as it reads it as an address.
struct OddAddress {
    std::string why;    // says what is odd about it, following the name
    std::string plain;  // the address as it is to be written
};
std::optional<OddAddress> oddAddress(const std::string& name);

// Whether `name` can stand in a certificate: an IPv4 or IPv6 address, or a host name. An odd address is
// neither, nor is a name that ends in a number, as games read it as an address.
bool isCertifiableName(const std::string& name);

// The file that the players copy, and the key that signs, beside the served certificate. The file holds the
// authority and, while the server shows a certificate that the authority did not sign, that certificate too,
// so that a copy of it is good with that one as well as with the server's own.
std::filesystem::path authorityFileBeside(const std::filesystem::path& certificateFile);
std::filesystem::path authorityKeyFileBeside(const std::filesystem::path& certificateFile);

// Makes sure that the certificate names each of `names` (host names and addresses as text), making the
// authority first if there is none. `now` is this computer's clock.
//
// The server's own certificates are those that its authority signed, and those that servers made before,
// signed by themselves or by an authority that is gone. One of them must name each of `ours` too. One that
// misses a name, or is missing, or is not valid by the clock, or that the authority signed
// under a common name that is none of its names, as earlier servers made them, is made anew with the same
// key, signed by the authority and followed by it in the file, with a common name that is one of its names.
// It names what the one before named as well, or `courtesy` when there was none, so that moving between
// addresses does not change it every time. One that players trusted otherwise than by the authority is kept
// in a copy beside it.
//
// Any other certificate is the owner's, such as one that a public authority signed, and it is never
// replaced: it is served as it is, from the one in its file that goes with the key, and what it lacks of
// `names` (and then of `ours` too), a clock that it disagrees with, or an authority that its file leaves
// out, is told. Without its key it cannot be served, and nothing is changed.
//
// `reached` holds every other name and address by which a game may reach the server: once the owner's
// certificate lacks one of `names`, what it lacks of these is told too. `proxied` when the players reach the
// server through a reverse proxy, which is then the one to trust the authority.
//
// Keys are readable by their owner only. Returns what it did and what is amiss, a line for each matter, for
// the owner to read; empty when all is right. Throws, having changed nothing, if the authority is damaged or
// half missing, if a certificate or key is there and cannot be read whole (as when it is another user's, or
// cut short), which may be the owner's, if a key needs a passphrase, or if the owner's certificate has no
// key that goes with it; and if a file cannot be written.
std::string ensureCertificate(const std::filesystem::path& certificateFile,
                              const std::filesystem::path& keyFile, const std::vector<std::string>& names,
                              const std::vector<std::string>& courtesy = {},
                              const std::vector<std::string>& ours = {},
                              std::chrono::system_clock::time_point now = std::chrono::system_clock::now(),
                              const std::vector<std::string>& reached = {}, bool proxied = false);

// The certificates of the file as they are to be served: the one that goes with the key first, then each
// that signed the one before, then any others as the file has them. Empty when the file has them so.
std::string chainToServe(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile);

// The names that the certificate that a file serves holds, in its order; empty when it cannot be read.
std::vector<std::string> namesInCertificate(const std::filesystem::path& certificateFile);

// Whether a game that dials `name` finds it in the certificate file.
bool certificateNames(const std::filesystem::path& certificateFile, const std::string& name);

}  // namespace marovelle
