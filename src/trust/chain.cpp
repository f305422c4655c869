#include "trust/chain.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>

#include "trust/host_names.h"

namespace marovelle {
namespace {

// Chains longer than this are not walked to their end.
constexpr std::size_t longest = 16;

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

// The system's authorities, looked up by name as they are needed.
struct System {
    explicit System(bool wanted) {
        if (!wanted || (store && X509_STORE_set_default_paths(store.get()) != 1)) {
            store.reset();
        }
        ERR_clear_error();
    }

    // Those whose subject is `name`.
    std::vector<std::shared_ptr<X509>> named(X509* certificate, const X509_NAME* name) const {
        std::vector<std::shared_ptr<X509>> found;
        const std::unique_ptr<X509_STORE_CTX, void (*)(X509_STORE_CTX*)> context(X509_STORE_CTX_new(),
                                                                                 X509_STORE_CTX_free);
        if (!store || !context ||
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

std::optional<ChainBreak> chainBreak(X509* served, const std::vector<X509*>& sent,
                                     const std::vector<X509*>& trusted, bool system, std::time_t now) {
    const System systems(system);
    std::vector<std::shared_ptr<X509>> sentOnes;
    std::vector<std::shared_ptr<X509>> trustedOnes;
    std::ranges::transform(sent, std::back_inserter(sentOnes), shared);
    std::ranges::transform(trusted, std::back_inserter(trustedOnes), shared);
    const auto isTrusted = [&](X509* certificate) {
        return among(certificate, trustedOnes) ||
               std::ranges::any_of(
                   systems.named(certificate, X509_get_subject_name(certificate)),
                   [&](const auto& other) { return X509_cmp(other.get(), certificate) == 0; });
    };

    ChainBreak told;
    std::vector<std::shared_ptr<X509>> chain{shared(served)};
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
        std::vector<std::shared_ptr<X509>> signers;
        const auto add = [&](const std::shared_ptr<X509>& candidate) {
            if (candidate && !among(candidate.get(), chain) && !among(candidate.get(), signers) &&
                signedBy(child, candidate.get())) {
                signers.push_back(candidate);
            }
        };
        std::ranges::for_each(trustedOnes, add);
        std::ranges::for_each(systems.named(child, X509_get_issuer_name(child)), add);
        std::ranges::for_each(sentOnes, add);
        std::ranges::stable_partition(signers, [&](const auto& signer) { return inTime(signer.get(), now); });
        if (signers.empty()) {
            told.fault = ChainBreak::Fault::unknownSigner;
            told.signer = titleOf(X509_get_issuer_name(child));
            const auto namesake = [&](const std::shared_ptr<X509>& other) {
                return !among(other.get(), chain) &&
                       X509_NAME_cmp(X509_get_subject_name(other.get()), X509_get_issuer_name(child)) == 0;
            };
            told.loops = std::ranges::any_of(chain, [&](const std::shared_ptr<X509>& below) {
                return below.get() != child && signedBy(child, below.get());
            });
            told.namesakeSent = std::ranges::any_of(sentOnes, namesake);
            told.namesakeTrusted =
                std::ranges::any_of(trustedOnes, namesake) ||
                std::ranges::any_of(systems.named(child, X509_get_issuer_name(child)), namesake);
            return told;
        }
        X509* signer = signers.front().get();
        told.signer = titleOf(signer);
        told.found = signers.front();
        told.sent = among(signer, sentOnes);
        told.trusted = isTrusted(signer);
        if (X509_cmp_time(X509_get0_notBefore(signer), &now) > 0) {
            told.fault = ChainBreak::Fault::signerAhead;
            return told;
        }
        if (X509_cmp_time(X509_get0_notAfter(signer), &now) < 0) {
            told.fault = ChainBreak::Fault::signerPast;
            return told;
        }
        if (X509_check_ca(signer) == 0) {
            told.fault = ChainBreak::Fault::mayNotSign;
            return told;
        }
        // The authorities between this one and the certificate that goes with the key.
        const long between = static_cast<long>(chain.size()) - 1;
        if (const long allowed = X509_get_pathlen(signer); allowed >= 0 && between > allowed) {
            told.fault = ChainBreak::Fault::tooLong;
            told.allowed = allowed;
            return told;
        }
        if (signsItself(signer)) {
            if (told.trusted) {
                return std::nullopt;
            }
            told.fault = ChainBreak::Fault::untrustedRoot;
            return told;
        }
        chain.push_back(signers.front());
        told.below.push_back(told.signer);
    }
    // A chain as long as that is taken for one that loops, and told as longer than its last authority allows.
    told.fault = ChainBreak::Fault::tooLong;
    told.allowed = static_cast<long>(longest) - 2;
    return told;
}

}  // namespace marovelle
