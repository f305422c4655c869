/*
 * Puts what was found about the certificates into English for the owner to read; it changes no
 * file. toldOwner takes a Change and picks what to say: what was made, or what is amiss with the
 * owner's certificate by way of toldOfOwners, which adds toldOfBreak for a chain that fails, and
 * last the authority's own clock trouble by toldOfAuthority. Many of the pieces are fragments
 * glued end to end, so how one begins and ends, with a comma, a stop or a bare word, must fit its
 * neighbours.
 */
#include "certificate_messages.h"

#include <openssl/x509.h>

#include <algorithm>
#include <iterator>

#include "owner_files.h"
#include "trust/host_names.h"

namespace marovelle {

// The text begins with a verb, so that a caller can put its own subject before it, and has no
// final stop, so that the caller can go on. X509_cmp_time gives -1 for a time equal to `now`: a
// certificate is in time at the very second it begins, and out of it at the very second it ends.
std::optional<OutOfTime> outOfTime(X509* certificate, std::time_t now) {
    const std::string clock = ", and this computer's clock says " + dateOf(now);
    if (X509_cmp_time(X509_get0_notBefore(certificate), &now) > 0) {
        return OutOfTime{true, "is valid only from " + dateOf(X509_get0_notBefore(certificate)) + clock};
    }
    if (X509_cmp_time(X509_get0_notAfter(certificate), &now) < 0) {
        return OutOfTime{false, "was valid only until " + dateOf(X509_get0_notAfter(certificate)) + clock};
    }
    return std::nullopt;
}

std::string ownersSigner(bool itself) {
    return itself ? "which signed itself" : "which another authority signed";
}

namespace {

// The first link of the owner's chain that fails, as the games see it: following a sentence, without its
// final stop.
std::string toldOfBreak(const ChainBreak& broken, const std::string& file, std::time_t now) {
    using Fault = ChainBreak::Fault;
    const std::string signer = "\"" + broken.signer + "\"";
    // `below` must not be empty: its last entry is the certificate that the signer signed, and its
    // first the served one. With one entry the two are the same, and the text says "it"; with
    // "play.lan" and "Middle" it says "Middle", in quotes.
    const std::string child = broken.below.size() == 1 ? "it" : "\"" + broken.below.back() + "\"";
    X509* found = broken.found.get();
    const bool root = found != nullptr && signsItself(found);
    const std::string trustIt =
        "a game takes the server only if it trusts " + signer +
        " itself, as one does by a copy of it that its setting trustedauthority names";
    // Closes the caller's sentence and opens one that waits for its verb, so the cases that use it
    // go on with a verb.
    const std::string thatSigned = ". " + signer + ", the authority that signed " + child + ", ";
    switch (broken.fault) {
        case Fault::unknownSigner:
            // Asked first, as adding the missing signer is no cure when the chain turns back on
            // itself.
            if (broken.loops) {
                return thatSigned + "is signed by " + child +
                       " in turn: the chain in the file goes round, and reaches no root that this computer "
                       "trusts, so a game refuses the server. Put in " +
                       file +
                       " the chain as the authority gave it: the certificate first, and after it each "
                       "authority's that signed the one before, up to the root";
            }
            // Here the cure is to take a certificate out, where the general answer below would
            // have the owner add one.
            if (broken.leaveOut) {
                return ". The file holds more than one " + child +
                       ", and a game goes by the first: the one that " + signer +
                       " signed, which the file leaves out and this computer does not trust either, so a "
                       "game "
                       "refuses the server. The others of that name lead to a root that it trusts: take "
                       "that " +
                       child + " out of " + file;
            }
            // A namesake in the file gets a word of its own, or the owner would see the signer's
            // name there and take this for a mistake. The signer is not at hand to show whether it
            // is a root, so the text ends with what to do if it is.
            return ". The file leaves out the authority that signed " + child + ", " + signer +
                   (broken.namesakeSent
                        ? " (the " + signer +
                              " that it holds is another, with another key, which did not sign " + child + ")"
                        : "") +
                   ", which this computer does not trust either: a game that trusts only the authority above "
                   "that one refuses the server. Put the whole chain in " +
                   file +
                   ", as the authority gave it: the certificate first, and after it each authority's that "
                   "signed the one before. If " +
                   signer +
                   " is itself a root, which signs itself, putting it in the file does not help: " + trustIt;
        case Fault::signerAhead:
        case Fault::signerPast: {
            // `found` must be set for these two faults, as its dates are read here. If outOfTime
            // sees nothing wrong at `now`, a plain phrase stands in for the dates.
            const std::optional<OutOfTime> when = outOfTime(found, now);
            const std::string told =
                thatSigned + (when ? when->told : std::string("is out of its time")) +
                ": a game whose clock agrees refuses the server. If this computer's clock "
                "is wrong, set it right. If it is right, ";
            // A game trusts a root from its own copy, so a newer one in the served file changes
            // nothing; what is left is to wait, to renew the copies or to change authority. An
            // authority below the root is taken from the file, and can be replaced there.
            if (root) {
                return told + (broken.fault == Fault::signerAhead
                                   ? "the games take the server from then on, and nothing in " + file +
                                         " can let them in sooner: " + signer +
                                         " is the root that they trust, and only a certificate from another "
                                         "authority, valid now, can"
                                   : signer +
                                         " is the root that the games trust, and it has run out: they "
                                         "need a copy of it that is valid now, or the server a "
                                         "certificate from another authority");
            }
            return told + "put in " + file + " the chain as the authority gives it now, with " + signer +
                   " as it is valid now, after " + child;
        }
        case Fault::mayNotSign:
            return thatSigned +
                   "may not sign certificates: a game refuses the server however the chain is given, and "
                   "putting it in the file does not help. Put a certificate from an authority that may sign "
                   "in "
                   "its place";
        case Fault::notMarked:
            return thatSigned +
                   "may sign certificates by its key usage, but is not marked as an authority (it has no "
                   "basic "
                   "constraints that say CA:TRUE), and a game takes no authority between the root and the "
                   "server "
                   "that is not: it refuses the server. Put in " +
                   file + " the chain with a certificate of " + signer +
                   " that is marked as an authority, as its authority gives it, after " + child;
        case Fault::outsideNames: {
            // `outside` is an index into `below`, where 0 is the served certificate. With
            // "play.lan" and "Middle" in it, 1 gives "Middle", in quotes; an index past the end
            // throws.
            const std::string named =
                broken.outside == 0 ? "it" : "\"" + broken.below.at(broken.outside) + "\"";
            return thatSigned + "allows below itself only the names that its name constraints permit, and " +
                   named + " has one that they leave out (" + broken.reason +
                   "): a game refuses the server. Put in its place a certificate that names only what " +
                   signer + " permits, or one from an authority that allows its names";
        }
        case Fault::otherKey:
            return thatSigned + "has a key other than the one that " + child +
                   " names as its signer's (by its authority key identifier), so a game finds no signer of " +
                   child + " and refuses the server. Put in " + file +
                   " the chain as the authority gives it, with " +
                   (broken.below.size() == 1 ? "a certificate" : "a certificate of " + child) +
                   " that names the key of " + signer + " as its signer's";
        case Fault::refused:
            // The check may have refused the certificate below the signer or the signer itself,
            // and the sentence takes its subject by that.
            if (broken.belowAtFault) {
                return ". A game's check refuses it, which " + signer + " signed (" + broken.reason +
                       "): a game refuses the server. Put a certificate that a game takes in its place";
            }
            return thatSigned + "is refused by a game's check (" + broken.reason +
                   "), however the chain is given: a game refuses the server. Put in its place a certificate "
                   "whose authorities a game takes";
        case Fault::notForServers:
            return ". It is made for another use than proving a server, by its key usage or its extended key "
                   "usage (" +
                   broken.reason +
                   "): a game refuses the server. Put in its place a certificate that is made for proving a "
                   "server";
        case Fault::tooLong:
            return thatSigned + "allows " + std::to_string(broken.allowed) +
                   " authorities below itself, and the chain has more: a game refuses the server. Put a "
                   "certificate whose chain is within that length in its place";
        case Fault::untrustedRoot:
            return ". The file holds " + signer +
                   ", a root, which signs itself, and which this computer does not trust: a root is not "
                   "trusted for being sent, so " +
                   trustIt;
    }
    return "";
}

// The owner's names as they are shown, one with a control character in it escaped.
std::vector<std::string> shownNames(const std::vector<std::string>& names) {
    std::vector<std::string> shown;
    std::ranges::transform(names, std::back_inserter(shown), shownName);
    return shown;
}

std::string toldOfOwners(const Change& change, const std::string& file, const std::string& keyFile) {
    // The sentence is left open here, and each part below goes on from it with a comma or a stop
    // of its own; the stop at the end closes whichever came last.
    std::string told = file + ", " + ownersSigner(change.ownersSignsItself) +
                       (change.serves ? ", is served as it is" : ", would be served as it is");
    if (!change.missing.empty()) {
        told += ", though it does not name " + listed(change.missing) + ": a game that dials " +
                (change.missing.size() == 1 ? change.missing.front() : "any of them") +
                " refuses it. It names " + listed(shownNames(change.names));
    }
    if (change.shownOutOfTime) {
        told +=
            (change.missing.empty() ? ", though it " : ". It ") + change.shownOutOfTime->told +
            ": a game whose clock agrees refuses it. Put a certificate that is valid now in its place, or, "
            "if this computer's clock is wrong, set it right";
    }
    if (change.outOfOrder) {
        told += ". The file holds the certificate that goes with " + keyFile +
                " after another, where it must come first: the server serves it first, and the authorities "
                "after it";
    }
    if (change.broken) {
        told += toldOfBreak(*change.broken, file, change.now);
        // A second break that hangs on the first is told right after it, in the same form; the
        // second's own `thenTrust` is not looked at.
        if (change.broken->thenTrust) {
            told += toldOfBreak(*change.broken->thenTrust, file, change.now);
        }
    }
    return told + ".";
}

std::string toldOfAuthority(const OutOfTime& outOfTime, const std::string& file,
                            const std::string& authorityFile, const std::string& authorityKeyFile) {
    // These are whole sentences, unlike the pieces of toldOfBreak. The authority's file and its
    // key are to be removed together, as a start that finds half an authority throws.
    return "The authority " + authorityFile + " " + outOfTime.told +
           ", so a game whose clock agrees refuses this server. If this computer's clock is wrong, set it "
           "right. If it is right, " +
           (outOfTime.ahead ? "the games take the server from then on; to let them in sooner, " : "") +
           "remove " + authorityFile + ", " + authorityKeyFile + " and " + file +
           " and start the server again: it makes a new authority, which every player then has to copy "
           "again.";
}

}  // namespace

std::string toldOwner(const Change& change, const std::string& file, const std::string& keyFile,
                      const std::string& authorityFile, const std::string& authorityKeyFile) {
    // Behind a proxy, the players know only the proxy's certificate, and it is the proxy that trusts this
    // one.
    const std::string copyOnce =
        change.proxied ? "Let the proxy trust " + authorityFile +
                             " in place of any authority that it trusted for "
                             "this server before."
                       : "Copy " + authorityFile + ", once, to each other computer that uses this server.";
    // A missing name or a bad date counts here just for the owner's certificate, which is never
    // replaced; one of the server's own is made anew instead, and `fault` tells why.
    const bool ownersFaults = change.owners && (!change.missing.empty() || change.shownOutOfTime ||
                                                change.outOfOrder || change.broken);
    // When nothing is served there is nothing made or kept to tell, so the text is the owner's
    // faults or empty.
    if (!change.serves) {
        return ownersFaults ? toldOfOwners(change, file, keyFile) : "";
    }
    // A first start says once what it made.
    const bool firstStart = change.authorityMade && !change.there;
    std::string told;
    if (firstStart) {
        told = "Made the authority " + authorityFile + " and the certificate " + file + ", naming " +
               listed(shownNames(change.names)) + ". " + copyOnce;
    } else if (change.authorityMade) {
        // The space at the end joins this to the sentence that a branch below adds on the same
        // line.
        told = "Made the authority " + authorityFile + ", which signs this server's certificates. ";
    }
    if (!change.fault.empty() && !firstStart) {
        // What the players must do is decided in order: if they trusted the old certificate in
        // another way, they need the authority now; otherwise their copies hold, unless the
        // authority is out of its time. Both endings "as follows" point to what toldOfAuthority
        // adds further down, which is sure to come, as the same field brings it.
        told +=
            change.fault + ", so it was made anew, naming " + listed(shownNames(change.names)) +
            ", and signed by the authority. " +
            (change.trustedElsewise ? "The players who trusted it before need the authority now. " + copyOnce
             : !change.authorityOutOfTime ? std::string("The players' copies of the authority still hold.")
             : change.authorityOutOfTime->ahead
                 ? std::string("The players' copies of the authority take it once the authority is valid, "
                               "as follows.")
                 : std::string("The players' copies of the authority no longer take it, as the authority "
                               "has run out, as follows."));
        if (!change.kept.empty()) {
            told += " The certificate that was there is kept as " + change.kept.front() + ".";
        }
    } else if (change.authorityMade && change.selfSigned) {
        // "It" is the authority's file from the sentence just before, which is why this branch
        // needs `authorityMade`.
        told +=
            "It also holds " + file +
            ", which is served as before, so the copies that the players made of that go on working until it "
            "has to change. From now on, copy the authority instead.";
    } else if (change.authorityMade && change.trustedElsewise && !change.owners) {
        told +=
            file +
            ", which an authority of this server's from before signed, is served as before, so the players' "
            "copies of that authority go on working until it has to change. From now on, copy the new "
            "authority instead.";
    } else if (ownersFaults || (change.owners && change.authorityMade)) {
        // Without faults this is one short sentence, said when an authority was made, so that the
        // owner knows that their own certificate is still the one served.
        told += toldOfOwners(change, file, keyFile);
    }
    if (change.authorityOutOfTime) {
        // The authority's trouble gets a line of its own, so a newline comes first if anything was
        // told before it.
        told += (told.empty() ? "" : "\n") +
                toldOfAuthority(*change.authorityOutOfTime, file, authorityFile, authorityKeyFile);
    }
    return told;
}

}  // namespace marovelle
