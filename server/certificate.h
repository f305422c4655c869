#pragma once
// What proves the server to the games. The server makes, once, an authority of its own that can do nothing
// but sign, and shows the games a certificate that the authority signed. A player copies the authority once
// and from then on trusts whatever certificate the server makes, on any address and under any name.

#include <openssl/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "owner_files.h"
#include "server_names.h"

namespace marovelle {

// The file that the players copy, and the key that signs, beside the served certificate. The file holds the
// authority and, while the server shows a certificate that the authority did not sign, that certificate too,
// so that a copy of it is good with that one as well as with the server's own.
std::filesystem::path authorityFileBeside(const std::filesystem::path& certificateFile);
std::filesystem::path authorityKeyFileBeside(const std::filesystem::path& certificateFile);

// What a start of the server is given to make sure of its certificate.
struct CertificateStart {
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
    // The host names and addresses that the certificate must name.
    std::vector<std::string> names;
    // What a certificate made anew names besides, when there was none before.
    std::vector<std::string> courtesy = {};
    // What a certificate of the server's own must name too.
    std::vector<std::string> ours = {};
    // This computer's clock.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    // Every other name and address by which a game may reach the server: once the owner's certificate lacks
    // one of `names`, what it lacks of these is told too.
    std::vector<std::string> reached = {};
    // The players reach the server through a reverse proxy, which is then the one to trust the authority.
    bool proxied = false;
    // Other files that the start makes, each where nothing stands, moved in with the certificate's or not at
    // all, as the archive is.
    std::vector<Write> alsoMade = {};
    // How long a start waits for another that is making the folder.
    std::chrono::milliseconds patience = std::chrono::seconds(10);
};

// What the server serves, as the start read it and checked it, and what it told.
struct ServedCertificate {
    std::filesystem::path certificateFile;
    std::string told;   // a line for each matter, for the owner to read; empty when all is right
    std::string chain;  // the certificates in the order served: the one that goes with the key first
    std::string key;    // its key
    std::shared_ptr<X509> certificate;
};

// Makes sure that the certificate names each of the start's `names`, making the authority first if there is
// none.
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
// `names` (and then of `ours` too), a clock that it disagrees with, and the first link of its chain that
// fails, as the games walk it, are told. Without its key it cannot be served, and nothing is changed.
//
// Each file is read once, and what is served is what was read and checked. A file that is a link is its
// owner's, and never replaced nor written through. Keys are readable by their owner only. Throws, having
// changed nothing, if the authority is damaged or half missing, if a certificate or key is there and cannot
// be read whole (as when it is another user's, or cut short), which may be the owner's, if a link leads
// nowhere or would have to be replaced, if the server's user may not write in the folder, if a key needs a
// passphrase, or if the owner's certificate has no key that goes with it; for a file that is no plain file,
// such as a named pipe; if what is to be served is refused by the server's TLS context, as a certificate
// signed over SHA-1 is at this computer's security level; and if a file cannot be written, having removed
// what it wrote, and leaving the folder as it was. A file that it makes, as the authority, is told of only
// once it is in. The folder is held by this start alone from its reading to its last move.
ServedCertificate ensureCertificate(const CertificateStart& start);

// The names that the served certificate holds, in its order.
std::vector<std::string> namesInCertificate(const ServedCertificate& served);

// Whether a game that dials `name` takes the served certificate.
bool certificateNames(const ServedCertificate& served, const std::string& name);

std::filesystem::path authorityFileBeside(const ServedCertificate& served);

// The same of what a certificate file holds now, read from it: the names of the one that it serves, empty
// when it cannot be read; and whether a game that dials `name` finds it there.
std::vector<std::string> namesInCertificate(const std::filesystem::path& certificateFile);
bool certificateNames(const std::filesystem::path& certificateFile, const std::string& name);

}  // namespace marovelle
