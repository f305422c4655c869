#pragma once
// The verdict on a server's chain of certificates, which the server asks as it starts and the game as a
// server is refused: OpenSSL's own check, as a TLS client makes it, of the certificate that goes with the
// key, the certificates that were sent with it, and the authorities that are trusted. Where it refuses, the
// error and the certificate that it names tell the link that fails, so that both ends say the same of one
// chain, whichever link it is. Only what the check cannot say, as of a signer that is neither sent nor
// trusted, is found by a walk up the chain: each certificate matched to the one before by its name, the
// signature and the key that it names as its signer's. Where the check stops at a root that is missing or not
// trusted, it judges the chain again as one that trusts that root, since what it finds then no trust cures.

#include <openssl/types.h>

#include <cstddef>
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
        notMarked,      // the signer may sign by its key usage, but nothing marks it as an authority
        tooLong,        // the signer allows fewer authorities below itself than stand there
        outsideNames,   // the signer's name constraints leave out a name of a certificate below it
        otherKey,       // the certificate names, as its signer's key, another than that of its signer
        refused,        // any other refusal of the check, in its own words
        notForServers,  // the certificate that goes with the key is made for another use than a server's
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
    // For unknownSigner: another certificate of the same name and key as the one whose signer is unknown was
    // sent, and without that one the chain holds.
    bool leaveOut = false;
    long allowed = -1;   // for tooLong, how many authorities the signer allows below itself
    std::string reason;  // the check's own words for what it refused
    // For refused: the certificate that `signer` signed, the last of `below`, is the one at fault.
    bool belowAtFault = false;
    // For outsideNames: which of `below` has the name that the signer leaves out.
    std::size_t outside = 0;
    // Where the chain reaches no root that is trusted and this is a fault that a check that trusts the root
    // finds all the same: the break at the root, told after this one.
    std::shared_ptr<const ChainBreak> thenTrust;
};

// The link of the chain from `served` at which OpenSSL's check refuses it, or nothing when the check takes
// it. `sent` are the certificates sent with it, in the order sent; `trusted` those of a file that is trusted,
// and with `system` the system's authorities too, by the clock `now`. The check is made as a TLS client
// makes it of a server, at the security level of this computer's clients. The certificate's own faults (its
// names, its dates, and, unless `ownUse` asks for it, its use) are not looked into. Where the chain reaches
// no root that is trusted, a fault that a check that trusts its root finds comes first, with the root's break
// after it.
std::optional<ChainBreak> chainBreak(X509* served, const std::vector<X509*>& sent,
                                     const std::vector<X509*>& trusted, bool system, std::time_t now,
                                     bool ownUse = false);

}  // namespace marovelle
