#pragma once
// What the server tells its owner as it starts: what it made, and what is amiss with what it serves.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "pem.h"
#include "trust/chain.h"

namespace marovelle {

// How a certificate's time of validity disagrees with the clock.
struct OutOfTime {
    bool ahead = false;  // or else past
    std::string told;    // as in "CERT is valid only from ..."
};

std::optional<OutOfTime> outOfTime(X509* certificate, std::time_t now);

// Who signed the owner's certificate, following its name: "which signed itself", or another authority.
std::string ownersSigner(bool itself);

// What changed in a server's folder as it started, and what is amiss in it, for its owner to read.
struct Change {
    // The start serves what it judged; one that stops tells only what it found of the owner's certificate,
    // and nothing of what it would have made.
    bool serves = true;
    bool authorityMade = false;
    bool there = false;       // a certificate was there before
    bool selfSigned = false;  // and it was one of those that players copied before there was an authority
    bool trustedElsewise = false;      // and players trusted it without the authority
    bool owners = false;               // and it is the owner's, served as it is
    bool ownersSignsItself = false;    // which no authority signed
    bool outOfOrder = false;           // and its file holds the one that goes with the key after another
    std::optional<ChainBreak> broken;  // the first link of the owner's chain that fails, if one does
    std::time_t now = 0;
    bool proxied = false;            // the players reach the server through a proxy
    std::string fault;               // why the certificate was made anew, if it was
    std::vector<std::string> names;  // what the served one names
    std::vector<std::string> kept;   // the copies of the one before and of its key, if it came from elsewhere
    std::vector<std::string> missing;             // what the owner's lacks
    std::optional<OutOfTime> shownOutOfTime;      // how the owner's disagrees with the clock
    std::optional<OutOfTime> authorityOutOfTime;  // the same of the authority, when it signed what is served
};

// A line for each matter; empty when all is right.
std::string toldOwner(const Change& change, const std::string& file, const std::string& keyFile,
                      const std::string& authorityFile, const std::string& authorityKeyFile);

}  // namespace marovelle
