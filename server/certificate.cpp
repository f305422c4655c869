#include "certificate.h"

#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>

#include "certificate_making.h"
#include "certificate_messages.h"
#include "https_server.h"
#include "owner_files.h"
#include "trust/chain.h"

namespace marovelle {
namespace {

using Clock = std::chrono::system_clock;

struct Authority {
    Owned<X509> certificate{nullptr, X509_free};
    Owned<EVP_PKEY> key{nullptr, EVP_PKEY_free};
    bool made = false;
};

// The authority beside the certificate, or none when neither of its files is there. One that is there in
// part is never replaced, as every copy that the players made would then be worthless.
Authority authorityBeside(const std::filesystem::path& certificateFile, const Folder& folder) {
    const std::filesystem::path file = authorityFileBeside(certificateFile);
    const std::filesystem::path keyFile = authorityKeyFileBeside(certificateFile);
    Authority authority;
    const std::optional<std::string>& text = folder.authority;
    const std::optional<std::string>& keyText = folder.authorityKey;
    if (!text && !keyText) {
        return authority;
    }
    bool whole = false;
    auto all = text ? certificatesIn(*text, whole) : std::vector<Owned<X509>>();
    authority.certificate = all.empty() ? Owned<X509>(nullptr, X509_free) : std::move(all.front());
    if (keyText) {
        authority.key = keyIn(keyFile, *keyText);
    }
    const bool sound = authority.certificate && authority.key && whole &&
                       X509_check_private_key(authority.certificate.get(), authority.key.get()) == 1 &&
                       X509_check_ca(authority.certificate.get()) != 0;
    if (!sound) {
        throw std::runtime_error(
            "the authority " + file.string() + " and its key " + keyFile.string() +
            " do not go together: one is missing or damaged. Put both back from a copy; or remove both, and "
            "a new authority is made, which every player then has to copy again.");
    }
    return authority;
}

// A new authority, which is written only once all is known.
void makeAuthorityBeside(const std::filesystem::path& certificateFile, Authority& authority,
                         std::time_t now) {
    authority.key.reset(EVP_EC_gen("P-256"));
    authority.certificate =
        authority.key ? makeAuthority(authority.key.get(), now) : Owned<X509>(nullptr, X509_free);
    if (!authority.certificate) {
        throw std::runtime_error("cannot make the authority " +
                                 authorityFileBeside(certificateFile).string());
    }
    authority.made = true;
}

// The certificate of `all` that is served: the one that goes with `key`, or without a key the first that
// is not an authority; else the first. Null when there is none.
X509* servedAmong(const std::vector<Owned<X509>>& all, EVP_PKEY* key) {
    const auto found = std::ranges::find_if(all, [key](const Owned<X509>& certificate) {
        return key != nullptr ? X509_check_private_key(certificate.get(), key) == 1
                              : X509_check_ca(certificate.get()) == 0;
    });
    return found != all.end() ? found->get() : all.empty() ? nullptr : all.front().get();
}

// `served`, and after it each certificate of `all` that signed the one before, as far as they go.
std::vector<X509*> chainOf(X509* served, const std::vector<Owned<X509>>& all) {
    std::vector<X509*> chain{served};
    while (!signsItself(chain.back())) {
        const auto signer = std::ranges::find_if(all, [&](const Owned<X509>& certificate) {
            return std::ranges::find(chain, certificate.get()) == chain.end() &&
                   signedBy(chain.back(), certificate.get());
        });
        if (signer == all.end()) {
            break;
        }
        chain.push_back(signer->get());
    }
    return chain;
}

// The certificates of `all` in the order in which they are served: `served`, each that signed the one before,
// and then the others as they come.
std::vector<X509*> inServedOrder(X509* served, const std::vector<Owned<X509>>& all) {
    std::vector<X509*> order = chainOf(served, all);
    for (const auto& certificate : all) {
        if (std::ranges::find(order, certificate.get()) == order.end()) {
            order.push_back(certificate.get());
        }
    }
    return order;
}

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The certificates in the file, or none when it cannot be read whole.
std::vector<Owned<X509>> certificatesInFile(const std::filesystem::path& file) {
    bool whole = false;
    auto all = certificatesIn(contentOf(file), whole);
    return whole ? std::move(all) : std::vector<Owned<X509>>();
}

}  // namespace

std::filesystem::path authorityFileBeside(const std::filesystem::path& certificateFile) {
    return certificateFile.parent_path() / "authority.pem";
}

std::filesystem::path authorityKeyFileBeside(const std::filesystem::path& certificateFile) {
    return certificateFile.parent_path() / "authority-key.pem";
}

std::filesystem::path authorityFileBeside(const ServedCertificate& served) {
    return authorityFileBeside(served.certificateFile);
}

std::vector<std::string> namesInCertificate(const ServedCertificate& served) {
    return served.certificate ? namesIn(served.certificate.get()) : std::vector<std::string>();
}

bool certificateNames(const ServedCertificate& served, const std::string& name) {
    return served.certificate && certifies(served.certificate.get(), name);
}

std::vector<std::string> namesInCertificate(const std::filesystem::path& certificateFile) {
    const auto all = certificatesInFile(certificateFile);
    X509* served = servedAmong(all, nullptr);
    return served != nullptr ? namesIn(served) : std::vector<std::string>();
}

bool certificateNames(const std::filesystem::path& certificateFile, const std::string& name) {
    const auto all = certificatesInFile(certificateFile);
    X509* served = servedAmong(all, nullptr);
    return served != nullptr && certifies(served, name);
}

namespace {

// What the start read of the server's folder, each file once and whole.
struct Read {
    Folder folder;
    Owned<EVP_PKEY> key{nullptr, EVP_PKEY_free};
    Authority authority;
    std::vector<Owned<X509>> held;  // what the certificate's file holds
};

// What the start made of what it read.
struct Judged {
    X509* served = nullptr;  // the one of `held` that is served, if any
    Owned<X509> shown{nullptr, X509_free};
    bool there = false;
    bool owners = false;
    // One that the players trusted some other way: a copy of it, as before there was an authority, or an
    // authority of the server's from before, or a public authority.
    bool trustedElsewise = false;
    bool ownSigner = false;
    bool selfSigned = false;
    std::optional<ChainBreak> broken;
    std::vector<std::string> wanted;
    std::vector<std::string> missing;
    std::optional<OutOfTime> shownOutOfTime;
    std::string fault;  // why the certificate is to be made anew, if it is
};

// What the start is to serve, and the files that it writes for that.
struct Plan {
    Owned<EVP_PKEY> key{nullptr, EVP_PKEY_free};
    bool newKey = false;
    bool foreign = false;  // what is served is not signed by the authority
    std::vector<std::string> names;
    std::vector<std::string> kept;
    std::vector<Write> writes;
};

std::string usual(const std::string& name) {
    return certifiedForm(name);
}

// Adds to `to` what it lacks of `from`, in the form in which a certificate holds it.
void addNew(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const std::string& name : from) {
        if (std::ranges::find(to, usual(name)) == to.end()) {
            to.push_back(usual(name));
        }
    }
}

// All is read before anything is written, so that a start that cannot go on changes nothing. A file that
// is there and cannot be read whole may be the owner's, and is never replaced.
Read readAll(const CertificateStart& start) {
    Read read;
    read.folder = readFolder(start.certificateFile, start.keyFile);
    read.key = readKey(start.keyFile, read.folder.key, ifTheServerMadeIt);
    read.authority = authorityBeside(start.certificateFile, read.folder);
    read.held = readCertificates(start.certificateFile, read.folder.certificate, ifTheServerMadeIt);
    return read;
}

Judged judge(const CertificateStart& start, const Read& read) {
    const std::string file = start.certificateFile.string();
    const std::filesystem::path& keyFile = start.keyFile;
    const std::time_t now = Clock::to_time_t(start.now);
    const auto& key = read.key;
    const auto& authority = read.authority;
    const auto& held = read.held;
    Judged judged;
    judged.there = read.folder.certificate.has_value();
    X509* served = judged.served = servedAmong(held, key.get());
    Owned<X509> shown(served != nullptr && X509_up_ref(served) == 1 ? served : nullptr, X509_free);
    const bool signedByOurs =
        shown && authority.certificate && signedBy(shown.get(), authority.certificate.get());
    const bool owners = judged.owners = shown && !signedByOurs && !madeByAServer(shown.get());
    judged.trustedElsewise = judged.there && !signedByOurs;
    const bool ownSigner = judged.ownSigner = shown && signsItself(shown.get());
    judged.selfSigned = ownSigner && !owners && !signedByOurs;
    if (owners && (!key || X509_check_private_key(shown.get(), key.get()) != 1)) {
        const std::string why =
            key ? file + " does not go with " + keyFile.string() : keyFile.string() + " is not there";
        throw std::runtime_error(why + ", and " + file + ", " + ownersSigner(ownSigner) +
                                 ", can be served only with its own key; nothing was changed. Put its key "
                                 "back as " +
                                 keyFile.string() +
                                 "; or, to serve a certificate of the server's own, move " + file + " away.");
    }
    // The link at which a game's check refuses the chain that the owner's file holds, sent in the order in
    // which it is served: the games trust what this computer does, as far as it can tell. Nothing else here
    // tells the use that the certificate is made for, so the check does.
    std::vector<X509*> others = served != nullptr ? inServedOrder(served, held) : std::vector<X509*>();
    if (!others.empty()) {
        others.erase(others.begin());
    }
    const std::optional<ChainBreak> broken =
        owners && !ownSigner ? chainBreak(shown.get(), others, {}, true, now, true) : std::nullopt;
    judged.broken = broken;

    // One from elsewhere need not name `ours`, since the players reach it by the other names.
    std::vector<std::string>& wanted = judged.wanted;
    std::ranges::transform(start.names, std::back_inserter(wanted), usual);
    const std::size_t wantedOfAny = wanted.size();
    addNew(wanted, start.ours);
    const auto wantedOfShown =
        judged.trustedElsewise ? std::span(wanted).first(wantedOfAny) : std::span(wanted);
    std::vector<std::string>& missing = judged.missing;
    const auto lacks = [&](const std::string& name) { return !shown || !certifies(shown.get(), name); };
    std::ranges::copy_if(wantedOfShown, std::back_inserter(missing), lacks);
    // Once the owner's misses a name that it was given, every way in that it lacks is told.
    if (owners && !missing.empty()) {
        std::vector<std::string> ways = wanted;
        addNew(ways, start.reached);
        missing.clear();
        std::ranges::copy_if(ways, std::back_inserter(missing), lacks);
    }
    const std::optional<std::string> oldTitle =
        shown && !judged.trustedElsewise ? unnamedCommonName(shown.get()) : std::nullopt;
    judged.shownOutOfTime = shown ? outOfTime(shown.get(), now) : std::nullopt;
    std::string& fault = judged.fault;
    if (owners) {
        // Never replaced: the owner chose it, and the players may trust it by its own authority alone.
    } else if (!judged.there) {
        fault = file + " was not there";
    } else if (!missing.empty()) {
        fault = file + " did not name " + listed(missing);
    } else if (!key || X509_check_private_key(shown.get(), key.get()) != 1) {
        fault = key ? file + " does not go with " + keyFile.string() : keyFile.string() + " was not there";
    } else if (oldTitle) {
        fault = file + " had the common name \"" + *oldTitle + "\", which is not one of its names";
    } else if (judged.shownOutOfTime) {
        fault = file + " " + judged.shownOutOfTime->told;
    }
    judged.shown = std::move(shown);
    return judged;
}

// Makes in memory what is to be made, and plans every file to write. Nothing is written through a link, nor
// is one replaced, so a link that would be stops the start before anything is written.
Plan plan(const CertificateStart& start, Read& read, Judged& judged) {
    const std::filesystem::path& certificateFile = start.certificateFile;
    const std::string file = certificateFile.string();
    const std::filesystem::path authorityFile = authorityFileBeside(certificateFile);
    const std::filesystem::path authorityKeyFile = authorityKeyFileBeside(certificateFile);
    const std::time_t now = Clock::to_time_t(start.now);
    Authority& authority = read.authority;
    Owned<X509>& shown = judged.shown;
    const bool remade = !judged.owners && !judged.fault.empty();
    if (!authority.certificate) {
        makeAuthorityBeside(certificateFile, authority, now);
    }
    Plan planned;
    planned.key = std::move(read.key);
    if (judged.owners) {
        planned.names = namesToTell(shown.get());
    } else if (remade) {
        std::ranges::transform(shown ? namesIn(shown.get()) : start.courtesy,
                               std::back_inserter(planned.names), usual);
        addNew(planned.names, judged.wanted);
        if (!planned.key) {
            planned.key.reset(EVP_EC_gen("P-256"));
            planned.newKey = true;
        }
        std::vector<std::string> titles = judged.wanted;
        titles.insert(titles.end(), planned.names.begin(), planned.names.end());
        shown = planned.key ? makeServed(planned.key.get(), planned.names, commonNameAmong(titles),
                                         authority.certificate.get(), authority.key.get(), now)
                            : Owned<X509>(nullptr, X509_free);
        if (!shown) {
            throw std::runtime_error("cannot make the certificate " + file);
        }
    }
    // While the server shows a certificate that its authority did not sign, the authority's file holds that
    // one too, so that a copy of the file made now lets the player in with either.
    planned.foreign = !signedBy(shown.get(), authority.certificate.get());
    const std::string trusted =
        pemOf(authority.certificate.get()) + (planned.foreign ? pemOf(shown.get()) : std::string());
    const bool newAuthorityFile = read.folder.authority != trusted;

    if (authority.made) {
        refuseLinks({authorityKeyFile}, "There was no authority, so one is to be made");
    }
    if (remade) {
        refuseLinks({certificateFile, start.keyFile}, judged.fault + ", so it is to be made anew");
    }
    if (newAuthorityFile) {
        refuseLinks({authorityFile}, authorityFile.string() + " is to hold the authority" +
                                         (planned.foreign ? " and the certificate that is served" : ""));
    }
    const auto keyText = [](EVP_PKEY* key, const std::filesystem::path& to) {
        std::string text = pemOf(key);
        if (text.empty()) {
            throw std::runtime_error("cannot write " + to.string());
        }
        return text;
    };
    std::vector<Write>& writes = planned.writes;
    constexpr mode_t ownerOnly = S_IRUSR | S_IWUSR;
    if (authority.made) {
        writes.push_back({authorityKeyFile, keyText(authority.key.get(), authorityKeyFile), ownerOnly,
                          read.folder.authorityKey});
    }
    if (remade) {
        // One that the players trusted otherwise may be worth going back to.
        // Its key, which was not there or goes with it, is never replaced.
        if (judged.trustedElsewise) {
            const std::filesystem::path copy = copyNameBeside(certificateFile);
            writes.push_back({copy, *read.folder.certificate, publicMode, std::nullopt});
            planned.kept.push_back(copy.string());
        }
        if (planned.newKey) {
            writes.push_back(
                {start.keyFile, keyText(planned.key.get(), start.keyFile), ownerOnly, std::nullopt});
        }
        writes.push_back({certificateFile, pemOf(shown.get()) + pemOf(authority.certificate.get()),
                          publicMode, read.folder.certificate});
    }
    if (newAuthorityFile) {
        writes.push_back({authorityFile, trusted, publicMode, read.folder.authority});
    }
    return planned;
}

// What the start tells its owner: of what it made only where it `serves`.
std::string toldOf(const CertificateStart& start, const Read& read, const Judged& judged, const Plan& planned,
                   bool serves) {
    const std::filesystem::path& certificateFile = start.certificateFile;
    const Authority& authority = read.authority;
    const bool owners = judged.owners;
    const std::time_t now = Clock::to_time_t(start.now);
    return toldOwner(
        {.serves = serves,
         .authorityMade = authority.made,
         .there = judged.there,
         .selfSigned = judged.selfSigned,
         .trustedElsewise = judged.trustedElsewise,
         .owners = owners,
         .ownersSignsItself = owners && judged.ownSigner,
         .outOfOrder = owners && !read.held.empty() && read.held.front().get() != judged.served,
         .broken = judged.broken,
         .now = now,
         .proxied = start.proxied,
         .fault = judged.fault,
         .names = planned.names,
         .kept = planned.kept,
         .missing = owners ? judged.missing : std::vector<std::string>(),
         .shownOutOfTime = owners ? judged.shownOutOfTime : std::nullopt,
         // Only what the authority signed depends on it.
         .authorityOutOfTime = planned.foreign ? std::nullopt : outOfTime(authority.certificate.get(), now)},
        certificateFile.string(), start.keyFile.string(), authorityFileBeside(certificateFile).string(),
        authorityKeyFileBeside(certificateFile).string());
}

// What is served is what was read and checked here, or made.
ServedCertificate serve(const CertificateStart& start, const Read& read, Judged& judged, Plan& planned) {
    ServedCertificate done{.certificateFile = start.certificateFile,
                           .told = toldOf(start, read, judged, planned, true),
                           .chain = "",
                           .key = planned.newKey ? pemOf(planned.key.get()) : read.folder.key.value_or(""),
                           .certificate = std::shared_ptr<X509>(judged.shown.release(), X509_free)};
    if (!judged.fault.empty()) {
        done.chain = pemOf(done.certificate.get()) + pemOf(read.authority.certificate.get());
    } else {
        for (X509* certificate : inServedOrder(judged.served, read.held)) {
            done.chain += pemOf(certificate);
        }
    }
    return done;
}

}  // namespace

// Each step is a function of its own, and only the last two change the folder: what is served is judged as
// the TLS context takes it, and every file is written beside its place, before any is moved in, so that a
// start that fails leaves the folder as it was.
ServedCertificate ensureCertificate(const CertificateStart& start) {
    const FolderHold hold(start.certificateFile.parent_path(), start.patience);
    Read read = readAll(start);
    Judged judged = judge(start, read);
    Plan planned = plan(start, read, judged);
    ServedCertificate served = serve(start, read, judged, planned);
    if (const std::string refused = refusalOf(Identity{served.chain, served.key}); !refused.empty()) {
        // What the check found is told all the same, and nothing of what would have been made.
        const std::string told = toldOf(start, read, judged, planned, false);
        throw std::runtime_error((told.empty() ? "" : told + "\n") + refused + "; nothing was changed.");
    }
    for (const Write& write : start.alsoMade) {
        struct stat there {};
        if (lstat(write.file.c_str(), &there) != 0 && errno == ENOENT) {
            planned.writes.push_back(write);
        }
    }
    Staged staged = writeBeside(planned.writes);
    if (const std::string left = moveIn(staged); !left.empty()) {
        served.told += (served.told.empty() ? "" : "\n") + left;
    }
    return served;
}

}  // namespace marovelle
