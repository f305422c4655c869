#pragma once
// The walk up a server's chain of certificates, which the server makes as it starts and the game as a
// server is refused: from the certificate that goes with the key, through the certificates that were sent
// with it, then those of the file that the game trusts and the system's authorities, each matched to the one
// before by its name and by the signature. It tells the first link that fails, so that both say the same of
// one chain, whichever link it is.

#include <openssl/types.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marovelle {

// A certificate's title: its common name, or else its whole subject; "one without a name" without either.
std::string titleOf(const X509_NAME* name);
std::string titleOf(X509* certificate);

// A moment as both tell it, to the minute: "2030-06-01 12:00 UTC".
std::string dateOf(std::time_t time);
std::string dateOf(const ASN1_TIME* time);

// Whether the certificate is signed by its own key, as a root is, whatever it may sign.
bool signsItself(X509* certificate);

// Whether `signer`'s name is the one that `certificate` names as its issuer, and its key made the signature.
bool signedBy(X509* certificate, X509* signer);

struct ChainBreak {
    enum class Fault {
        unknownSigner,  // the signer was neither sent nor trusted: only its name is known
        signerAhead,    // the signer is not valid yet by the clock
        signerPast,     // the signer has run out
        mayNotSign,     // the signer is no authority, or one that may not sign certificates
        tooLong,        // the signer allows fewer authorities below itself than stand there
        untrustedRoot,  // the chain ends in a root, which signed itself, that is not trusted
    };
    Fault fault = Fault::unknownSigner;
    // The certificates from the one that goes with the key up to the one whose link fails, by title. The last
    // is the one that the signer signed, or, for a root that is not trusted, the last below it; for a
    // certificate that signed itself, that one alone.
    std::vector<std::string> below;
    std::string signer;           // the signer's title, or the root's
    std::shared_ptr<X509> found;  // the signer, unless it is unknown
    bool sent = false;            // whether the signer was among those sent
    bool trusted = false;         // whether it was among those trusted
    bool itself = false;          // the certificate that goes with the key signed itself
    // For unknownSigner: another certificate of the signer's name was sent, or is trusted, which did not sign
    // it, as one of another key.
    bool namesakeSent = false;
    bool namesakeTrusted = false;
    // For unknownSigner: the signer is one that stands below in the chain already, so that it goes round.
    bool loops = false;
    long allowed = -1;  // for tooLong, how many authorities the signer allows below itself
};

// The first link of the chain from `served` that fails, or nothing when it leads to a trusted root. `sent`
// are the certificates sent with it, in any order; `trusted` those of a file that is trusted, and with
// `system` the system's authorities too, by the clock `now`. The certificate's own faults (its names, its
// dates) are not looked into.
std::optional<ChainBreak> chainBreak(X509* served, const std::vector<X509*>& sent,
                                     const std::vector<X509*>& trusted, bool system, std::time_t now);

}  // namespace marovelle
