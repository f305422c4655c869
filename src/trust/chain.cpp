#include "trust/chain.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>

#include "trust/host_names.h"

namespace marovelle {
namespace {

// Chains longer than this are not walked to their end. It is past the depth to which OpenSSL's check builds a
// chain, which says itself that one is too long; so a chain that goes round is told by the signer met again,
// and never by its length.
constexpr std::size_t longest = 128;

std::string entryOf(const X509_NAME* name, int kind) {
    const int at = X509_NAME_get_index_by_NID(name, kind, -1);
    return at < 0 ? "" : textOf(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at)));
}

std::shared_ptr<X509> shared(X509* certificate) {
    return {certificate != nullptr && X509_up_ref(certificate) == 1 ? certificate : nullptr, X509_free};
}

bool inTime(X509* certificate, std::time_t now) {
    return X509_cmp_time(X509_get0_notBefore(certificate), &now) <= 0 &&
           X509_cmp_time(X509_get0_notAfter(certificate), &now) >= 0;
}

bool among(X509* certificate, const std::vector<std::shared_ptr<X509>>& all) {
    return std::ranges::any_of(all,
                               [&](const auto& other) { return X509_cmp(other.get(), certificate) == 0; });
}

// The system's authorities, if they are wanted, looked up by name as they are needed. The check adds those
// that are trusted besides to the same store, so that the system's are read once.
struct System {
    explicit System(bool wanted) : wanted(wanted) {
        if (wanted && store && X509_STORE_set_default_paths(store.get()) != 1) {
            store.reset();
        }
        ERR_clear_error();
    }

    // Those whose subject is `name`.
    std::vector<std::shared_ptr<X509>> named(X509* certificate, const X509_NAME* name) const {
        std::vector<std::shared_ptr<X509>> found;
        const std::unique_ptr<X509_STORE_CTX, void (*)(X509_STORE_CTX*)> context(X509_STORE_CTX_new(),
                                                                                 X509_STORE_CTX_free);
        if (!wanted || !store || !context ||
            X509_STORE_CTX_init(context.get(), store.get(), certificate, nullptr) != 1) {
            return found;
        }
        STACK_OF(X509)* all = X509_STORE_CTX_get1_certs(context.get(), name);
        for (int at = 0; all != nullptr && at < sk_X509_num(all); ++at) {
            found.push_back(shared(sk_X509_value(all, at)));
        }
        sk_X509_pop_free(all, X509_free);
        ERR_clear_error();
        return found;
    }

    bool wanted;
    std::unique_ptr<X509_STORE, void (*)(X509_STORE*)> store{X509_STORE_new(), X509_STORE_free};
};

}  // namespace

std::string titleOf(const X509_NAME* name) {
    for (const int kind : {NID_commonName, NID_organizationName, NID_organizationalUnitName}) {
        if (std::string title = entryOf(name, kind); !title.empty()) {
            return title;
        }
    }
    return "one without a name";
}

std::string titleOf(X509* certificate) {
    return titleOf(X509_get_subject_name(certificate));
}

std::string dateOf(std::time_t time) {
    std::tm parts{};
    std::array<char, 32> text{};
    return gmtime_r(&time, &parts) != nullptr &&
                   std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M UTC", &parts) > 0
               ? text.data()
               : "";
}

std::string dateOf(const ASN1_TIME* time) {
    std::tm parts{};
    return ASN1_TIME_to_tm(time, &parts) == 1 ? dateOf(timegm(&parts)) : "";
}

bool signsItself(X509* certificate) {
    return signedBy(certificate, certificate);
}

bool signedBy(X509* certificate, X509* signer) {
    const bool named = X509_NAME_cmp(X509_get_issuer_name(certificate), X509_get_subject_name(signer)) == 0;
    const bool signedWith = named && X509_verify(certificate, X509_get0_pubkey(signer)) == 1;
    ERR_clear_error();
    return signedWith;
}

namespace {

using Chain = std::vector<std::shared_ptr<X509>>;

// The security level of this computer's TLS clients, which its configuration may raise.
int clientSecurityLevel() {
    static const int level = [] {
        const std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context(SSL_CTX_new(TLS_client_method()),
                                                                   SSL_CTX_free);
        const int found = context ? SSL_CTX_get_security_level(context.get()) : 1;
        ERR_clear_error();
        return found;
    }();
    return level;
}

// What OpenSSL's check said: its first error and at which depth, and the chain that it built.
struct Verdict {
    bool ownUse = false;  // the served certificate's own use is the check's to tell
    int error = X509_V_OK;
    int depth = 0;
    Chain chain;
};

// Lets the check go on past the served certificate's own faults, which are told of it apart from its chain,
// and stops it at the first other.
int noted(int ok, X509_STORE_CTX* context) {
    const int error = X509_STORE_CTX_get_error(context);
    const int depth = X509_STORE_CTX_get_error_depth(context);
    auto* verdict = static_cast<Verdict*>(X509_STORE_CTX_get_app_data(context));
    if (ok == 1 ||
        (depth == 0 && (error == X509_V_ERR_CERT_NOT_YET_VALID || error == X509_V_ERR_CERT_HAS_EXPIRED ||
                        (error == X509_V_ERR_INVALID_PURPOSE && !verdict->ownUse)))) {
        return 1;
    }
    verdict->error = error;
    verdict->depth = depth;
    return 0;
}

// The check of a TLS client that verifies a server: for its purpose, at its security level, with the
// authorities of `store` and `trusted`. With `anyTrusted`, a chain ends at any certificate that is trusted,
// as it does at a root.
Verdict verdictOn(X509* served, const std::vector<X509*>& sent, const std::vector<X509*>& trusted,
                  X509_STORE* store, std::time_t now, bool ownUse, bool anyTrusted = false) {
    Verdict verdict;
    verdict.ownUse = ownUse;
    const std::unique_ptr<X509_STORE_CTX, void (*)(X509_STORE_CTX*)> context(X509_STORE_CTX_new(),
                                                                             X509_STORE_CTX_free);
    const auto freeStack = [](STACK_OF(X509) * stack) { sk_X509_free(stack); };
    const std::unique_ptr<STACK_OF(X509), decltype(freeStack)> untrusted(sk_X509_new_null(), freeStack);
    bool ready = store != nullptr && context && untrusted;
    for (X509* certificate : trusted) {
        ready = ready && X509_STORE_add_cert(store, certificate) == 1;
    }
    for (X509* certificate : sent) {
        ready = ready && sk_X509_push(untrusted.get(), certificate) > 0;
    }
    ready = ready && X509_STORE_CTX_init(context.get(), store, served, untrusted.get()) == 1 &&
            X509_STORE_CTX_set_default(context.get(), "ssl_server") == 1;
    if (!ready) {
        ERR_clear_error();
        verdict.error = X509_V_ERR_OUT_OF_MEM;
        return verdict;
    }
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_auth_level(param, clientSecurityLevel());
    X509_VERIFY_PARAM_set_time(param, now);
    if (anyTrusted) {
        X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN);
    }
    X509_STORE_CTX_set_verify_cb(context.get(), noted);
    X509_STORE_CTX_set_app_data(context.get(), &verdict);
    if (X509_verify_cert(context.get()) != 1 && verdict.error == X509_V_OK) {
        verdict.error = X509_STORE_CTX_get_error(context.get());
        verdict.depth = X509_STORE_CTX_get_error_depth(context.get());
    }
    STACK_OF(X509)* built = X509_STORE_CTX_get1_chain(context.get());
    for (int at = 0; built != nullptr && at < sk_X509_num(built); ++at) {
        verdict.chain.push_back(shared(sk_X509_value(built, at)));
    }
    sk_X509_pop_free(built, X509_free);
    ERR_clear_error();
    return verdict;
}

// Whether the key that `certificate` names as its signer's, if it names one, is `signer`'s.
bool namesKeyOf(X509* certificate, X509* signer) {
    auto* named = static_cast<AUTHORITY_KEYID*>(
        X509_get_ext_d2i(certificate, NID_authority_key_identifier, nullptr, nullptr));
    const bool same = named == nullptr || X509_check_akid(signer, named) == X509_V_OK;
    AUTHORITY_KEYID_free(named);
    ERR_clear_error();
    return same;
}

// Whether the certificate has a name entry for a host name.
bool namesAHost(X509* certificate) {
    auto* names =
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    bool found = false;
    for (int at = 0; names != nullptr && at < sk_GENERAL_NAME_num(names); ++at) {
        found = found || sk_GENERAL_NAME_value(names, at)->type == GEN_DNS;
    }
    GENERAL_NAMES_free(names);
    return found;
}

// The first certificate above the one at `at` whose name constraints leave out one of its names, as the
// check tries them: for the served certificate without a name entry for a host, its common name too.
std::optional<std::size_t> constrainerOf(const Chain& chain, std::size_t at) {
    X509* below = chain[at].get();
    const bool commonName = at == 0 && !namesAHost(below);
    for (std::size_t above = at + 1; above < chain.size(); ++above) {
        auto* constraints = static_cast<NAME_CONSTRAINTS*>(
            X509_get_ext_d2i(chain[above].get(), NID_name_constraints, nullptr, nullptr));
        const bool leavesOut = constraints != nullptr &&
                               (NAME_CONSTRAINTS_check(below, constraints) != X509_V_OK ||
                                (commonName && NAME_CONSTRAINTS_check_CN(below, constraints) != X509_V_OK));
        NAME_CONSTRAINTS_free(constraints);
        if (leavesOut) {
            ERR_clear_error();
            return above;
        }
    }
    ERR_clear_error();
    return std::nullopt;
}

// What the check cannot tell of a signer that it did not find: the walk up the chain by names, signatures and
// the keys named, among the certificates sent, trusted and the system's. Nothing when it leads to a trusted
// root.
struct Walk {
    std::optional<ChainBreak> operator()(X509* served) const {
        ChainBreak told;
        Chain chain{shared(served)};
        told.below.push_back(titleOf(served));
        if (signsItself(served)) {
            if (isTrusted(served)) {
                return std::nullopt;
            }
            told.fault = ChainBreak::Fault::untrustedRoot;
            told.signer = told.below.back();
            told.found = chain.back();
            told.sent = true;
            told.itself = true;
            return told;
        }
        while (chain.size() < longest) {
            X509* child = chain.back().get();
            // Any that signed it, those that are valid by the clock first, and of those the ones that are
            // trusted, as a trusted copy is taken before one that was sent.
            Chain signers;
            Chain ofOtherKey;
            const auto add = [&](const std::shared_ptr<X509>& candidate) {
                if (candidate && !among(candidate.get(), chain) && !among(candidate.get(), signers) &&
                    !among(candidate.get(), ofOtherKey) && signedBy(child, candidate.get())) {
                    (namesKeyOf(child, candidate.get()) ? signers : ofOtherKey).push_back(candidate);
                }
            };
            std::ranges::for_each(trusted, add);
            std::ranges::for_each(systems.named(child, X509_get_issuer_name(child)), add);
            std::ranges::for_each(sent, add);
            std::ranges::stable_partition(signers,
                                          [&](const auto& signer) { return inTime(signer.get(), now); });
            if (signers.empty() && !ofOtherKey.empty()) {
                described(told, ofOtherKey.front());
                told.fault = ChainBreak::Fault::otherKey;
                return told;
            }
            if (signers.empty()) {
                told.fault = ChainBreak::Fault::unknownSigner;
                told.signer = titleOf(X509_get_issuer_name(child));
                const auto namesake = [&](const std::shared_ptr<X509>& other) {
                    return !among(other.get(), chain) && X509_NAME_cmp(X509_get_subject_name(other.get()),
                                                                       X509_get_issuer_name(child)) == 0;
                };
                told.loops = std::ranges::any_of(chain, [&](const std::shared_ptr<X509>& below) {
                    return below.get() != child && signedBy(child, below.get());
                });
                told.namesakeSent = std::ranges::any_of(sent, namesake);
                told.namesakeTrusted =
                    std::ranges::any_of(trusted, namesake) ||
                    std::ranges::any_of(systems.named(child, X509_get_issuer_name(child)), namesake);
                return told;
            }
            described(told, signers.front());
            if (signsItself(signers.front().get())) {
                if (told.trusted) {
                    return std::nullopt;
                }
                told.fault = ChainBreak::Fault::untrustedRoot;
                return told;
            }
            chain.push_back(signers.front());
            told.below.push_back(told.signer);
        }
        // Past the check's own depth, which tells a chain that long in its own words.
        return std::nullopt;
    }

    bool isTrusted(X509* certificate) const {
        return among(certificate, trusted) ||
               std::ranges::any_of(
                   systems.named(certificate, X509_get_subject_name(certificate)),
                   [&](const auto& other) { return X509_cmp(other.get(), certificate) == 0; });
    }

    // The signer as the break tells it.
    void described(ChainBreak& told, const std::shared_ptr<X509>& signer) const {
        told.signer = titleOf(signer.get());
        told.found = signer;
        told.sent = among(signer.get(), sent);
        told.trusted = isTrusted(signer.get());
    }

    const System& systems;
    Chain sent;
    Chain trusted;
    std::time_t now;
};

// The errors of a check that reaches no root that is trusted, for want of a signer or of trust in the root.
bool reachesNoTrust(int error) {
    return error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT ||
           error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY ||
           error == X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE ||
           error == X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN || error == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT;
}

// The check again, of the chain that it built, as a game makes it that trusts the top of that chain: the root
// that it reached, or else the topmost certificate that it found, whose signer is neither sent nor trusted.
// Of that top, OpenSSL checks what it checks of a root that is trusted: its dates, that it may sign, how many
// authorities it allows below itself, its name constraints, its critical extensions, and its key against the
// security level. It does not weigh the digest of the top's own signature, nor ask a top that may sign by its
// key usage to be marked as an authority too, as it asks of one between the root and the server; and of a
// root that was not sent nothing is known. So the faults of those are not told.
Verdict trustingTop(X509* served, const Chain& built, std::time_t now, bool ownUse) {
    const std::unique_ptr<X509_STORE, void (*)(X509_STORE*)> store(X509_STORE_new(), X509_STORE_free);
    std::vector<X509*> between;
    for (std::size_t at = 1; at + 1 < built.size(); ++at) {
        between.push_back(built[at].get());
    }
    return verdictOn(served, between, {built.back().get()}, store.get(), now, ownUse, true);
}

// The link that the check's verdict refuses, as the break tells it.
ChainBreak toldOf(const Verdict& verdict, const Walk& walk, X509* served, const std::vector<X509*>& sent,
                  const std::vector<X509*>& trusted, std::time_t now, bool ownUse) {
    const System& systems = walk.systems;
    using Fault = ChainBreak::Fault;
    const Chain& chain = verdict.chain;
    const auto depth = static_cast<std::size_t>(std::max(verdict.depth, 0));
    // The certificate at `at` of the chain that the check built, with those below it.
    const auto at = [&](std::size_t signer, Fault fault) {
        ChainBreak told;
        told.fault = fault;
        told.reason = X509_verify_cert_error_string(verdict.error);
        for (std::size_t below = 0; below < signer; ++below) {
            told.below.push_back(titleOf(chain[below].get()));
        }
        walk.described(told, chain[signer]);
        return told;
    };
    // The certificate at fault, named with the one that signed it, in the check's own words.
    const auto refused = [&]() {
        if (depth > 0 && depth < chain.size()) {
            return at(depth, Fault::refused);
        }
        ChainBreak told = chain.size() > 1 ? at(1, Fault::refused) : ChainBreak{};
        told.fault = Fault::refused;
        told.reason = X509_verify_cert_error_string(verdict.error);
        told.below = {titleOf(served)};
        if (chain.size() <= 1) {
            told.signer = titleOf(X509_get_issuer_name(served));
        }
        told.belowAtFault = true;
        return told;
    };
    switch (verdict.error) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        case X509_V_ERR_CERT_UNTRUSTED:
        case X509_V_ERR_CERT_CHAIN_TOO_LONG: {
            std::optional<ChainBreak> told = walk(served);
            if (!told) {
                return refused();
            }
            told->reason = X509_verify_cert_error_string(verdict.error);
            // Another of the same name and key, sent after the one that the check took, may lead on.
            X509* child = chain.empty() ? nullptr : chain.back().get();
            const auto namesake = [&](X509* other) {
                return X509_cmp(other, child) != 0 &&
                       X509_NAME_cmp(X509_get_subject_name(other), X509_get_subject_name(child)) == 0;
            };
            if (told->fault == Fault::unknownSigner && !told->loops && child != nullptr && child != served &&
                among(child, walk.sent) && std::ranges::any_of(sent, namesake)) {
                std::vector<X509*> without;
                std::ranges::copy_if(sent, std::back_inserter(without),
                                     [&](X509* other) { return X509_cmp(other, child) != 0; });
                told->leaveOut =
                    verdictOn(served, without, trusted, systems.store.get(), now, ownUse).error == X509_V_OK;
            }
            return *told;
        }
        case X509_V_ERR_PERMITTED_VIOLATION:
        case X509_V_ERR_EXCLUDED_VIOLATION:
        case X509_V_ERR_SUBTREE_MINMAX:
        case X509_V_ERR_UNSUPPORTED_CONSTRAINT_TYPE:
        case X509_V_ERR_UNSUPPORTED_CONSTRAINT_SYNTAX:
        case X509_V_ERR_UNSUPPORTED_NAME_SYNTAX: {
            const std::optional<std::size_t> constrainer =
                depth < chain.size() ? constrainerOf(chain, depth) : std::nullopt;
            if (!constrainer) {
                return refused();
            }
            // Only a violation leaves a name out: the others are constraints or names that the check cannot
            // weigh, which it refuses in its own words.
            const bool violation = verdict.error == X509_V_ERR_PERMITTED_VIOLATION ||
                                   verdict.error == X509_V_ERR_EXCLUDED_VIOLATION;
            ChainBreak told = at(*constrainer, violation ? Fault::outsideNames : Fault::refused);
            told.outside = depth;
            return told;
        }
        case X509_V_ERR_INVALID_PURPOSE:
            if (depth == 0) {
                ChainBreak told = refused();
                told.fault = Fault::notForServers;
                return told;
            }
            break;
        default:
            break;
    }
    if (depth == 0 || depth >= chain.size()) {
        return refused();
    }
    switch (verdict.error) {
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return at(depth, Fault::signerAhead);
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return at(depth, Fault::signerPast);
        case X509_V_ERR_INVALID_CA:
            return at(depth, X509_check_ca(chain[depth].get()) == 0 ? Fault::mayNotSign : Fault::notMarked);
        case X509_V_ERR_PATH_LENGTH_EXCEEDED: {
            ChainBreak told = at(depth, Fault::tooLong);
            told.allowed = X509_get_pathlen(chain[depth].get());
            return told;
        }
        default:
            return refused();
    }
}

}  // namespace

std::optional<ChainBreak> chainBreak(X509* served, const std::vector<X509*>& sent,
                                     const std::vector<X509*>& trusted, bool system, std::time_t now,
                                     bool ownUse) {
    const System systems(system);
    const Verdict verdict = verdictOn(served, sent, trusted, systems.store.get(), now, ownUse);
    if (verdict.error == X509_V_OK) {
        return std::nullopt;
    }
    Walk walk{.systems = systems, .sent = {}, .trusted = {}, .now = now};
    std::ranges::transform(sent, std::back_inserter(walk.sent), shared);
    std::ranges::transform(trusted, std::back_inserter(walk.trusted), shared);
    ChainBreak told = toldOf(verdict, walk, served, sent, trusted, now, ownUse);
    // The check stops at the root that is missing or not trusted, and never comes to the faults above the
    // certificate that no trust cures: a game that trusts the root meets them all the same. The first of
    // them is told, and the root after it.
    using Fault = ChainBreak::Fault;
    const auto ofTrust = [](const ChainBreak& broken) {
        return broken.fault == Fault::unknownSigner || broken.fault == Fault::untrustedRoot;
    };
    if (!reachesNoTrust(verdict.error) || !ofTrust(told) || verdict.chain.empty()) {
        return told;
    }
    const Verdict trusting = trustingTop(served, verdict.chain, now, ownUse);
    if (trusting.error == X509_V_OK || trusting.error == X509_V_ERR_OUT_OF_MEM ||
        reachesNoTrust(trusting.error)) {
        return told;
    }
    ChainBreak first = toldOf(trusting, walk, served, sent, trusted, now, ownUse);
    if (ofTrust(first)) {
        return told;
    }
    first.thenTrust = std::make_shared<const ChainBreak>(std::move(told));
    return first;
}

}  // namespace marovelle
