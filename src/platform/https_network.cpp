#include "platform/https_network.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkReply>
#include <QPromise>
#include <QSslCertificateExtension>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

#include <openssl/x509v3.h>

#include <sys/resource.h>
#include <unistd.h>

#include "stage/form.h"
#include "stage/text.h"
#include "trust/chain.h"
#include "trust/host_names.h"

namespace marovelle {
namespace {

using Kind = Network::Failure::Kind;

const std::string checkTheWay =
    " Check the address and the port, that the server is running, and that no firewall is in the way.";

bool oversized(const QNetworkReply& reply) {
    return static_cast<std::size_t>(reply.bytesAvailable()) > largestReplyBytes;
}

// The host and port as a player writes them, with an IPv6 address in brackets.
std::string peerOf(const QUrl& url) {
    const QString host = url.host().contains(':') ? "[" + url.host() + "]" : url.host();
    return host.toStdString() + ":" + std::to_string(url.port(443));
}

Network::Failure noAnswer(const QUrl& url, const std::string& why) {
    return {Kind::unreachable, "No answer from " + peerOf(url) + ": " + why + "." + checkTheWay};
}

// A path as a player reads it, with ~ for the home folder.
std::string readable(const std::filesystem::path& path) {
    const std::string whole = std::filesystem::absolute(path).lexically_normal().string();
    const std::string home = QDir::homePath().toStdString() + "/";
    return home.size() > 1 && whole.starts_with(home) ? "~/" + whole.substr(home.size()) : whole;
}

// The certificates in a file, none if it cannot be read.
QList<QSslCertificate> certificatesIn(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return !path.empty() && file.open(QIODevice::ReadOnly) ? QSslCertificate::fromDevice(&file)
                                                           : QList<QSslCertificate>();
}

// What a certificate's basic constraints say, empty if it has none.
QVariantMap constraintsOf(const QSslCertificate& certificate) {
    const auto extensions = certificate.extensions();
    const auto found = std::ranges::find_if(
        extensions, [](const QSslCertificateExtension& extension) { return extension.oid() == "2.5.29.19"; });
    return found == extensions.end() ? QVariantMap() : found->value().toMap();
}

// The certificate as OpenSSL reads it, null if it cannot.
std::shared_ptr<X509> x509Of(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    return {d2i_X509(nullptr, &bytes, der.size()), X509_free};
}

// Whether a certificate may sign others, rather than only stand for a server, as OpenSSL's check takes it: a
// root of old may say so by its key usage alone, or by nothing at all.
bool isAuthority(const QSslCertificate& certificate) {
    const auto read = x509Of(certificate);
    return read && X509_check_ca(read.get()) != 0;
}

// Whether a file is there, following a link to where it leads.
bool isThere(const std::string& path) {
    std::error_code unknown;
    return !path.empty() && std::filesystem::exists(path, unknown);
}

// Whether a certificate is an authority that our own server made, which signs the certificates that it
// makes for itself: it gives them this title, with a tag of its own after it.
bool isServersAuthorityTitle(const std::string& title) {
    return title.starts_with("Marovelle server authority ");
}

bool isServersAuthority(const QSslCertificate& certificate) {
    return isAuthority(certificate) &&
           isServersAuthorityTitle(certificate.subjectDisplayName().toStdString());
}

// The system's authorities, read once a run and away from the game's thread: there are some three hundred
// files, which take long enough to stop the picture. The thread is not one of the painters', which Qt's own
// pool holds, and it is nicer than the game's, so that on a computer with one core the game's frames mostly
// come first while it reads, though it still gets on.
QFuture<QList<QSslCertificate>> systemAuthorities() {
    static QThreadPool reader;
    static const QFuture<QList<QSslCertificate>> authorities = [] {
        auto promise = std::make_shared<QPromise<QList<QSslCertificate>>>();
        promise->start();
        reader.start([promise] {
            constexpr int nicer = 10;
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nicer);
            promise->addResult(QSslConfiguration::systemCaCertificates());
            promise->finish();
        });
        return promise->future();
    }();
    return authorities;
}

// Calls `then` with the system's authorities, at once if they have been read, or once they are.
void withSystemAuthorities(QObject& context, std::function<void(const QList<QSslCertificate>&)> then) {
    const auto system = systemAuthorities();
    if (system.isFinished()) {
        then(system.result());
        return;
    }
    auto* reading = new QFutureWatcher<QList<QSslCertificate>>(&context);
    QObject::connect(reading, &QFutureWatcherBase::finished, &context, [reading, then = std::move(then)] {
        reading->deleteLater();
        then(reading->result());
    });
    reading->setFuture(system);
}

// A moment as the messages give it, to the minute.
std::string timeOf(const QDateTime& moment) {
    return dateOf(static_cast<std::time_t>(moment.toSecsSinceEpoch()));
}

// A certificate's name as its owner titled it.
std::string titleOf(const QSslCertificate& certificate) {
    const QString title = certificate.subjectDisplayName();
    return title.isEmpty() ? "one without a name" : title.toStdString();
}

const std::string setAClockRight =
    " If it is this computer's, put it right; if it is the server's, put it right and start the server "
    "again.";

// Why a certificate fault that is not a matter of who signed it stops the certificate being trusted, with
// what can be done about it; empty for the faults that have no words of their own. `certificate` is the one
// at fault, or null if it is not known, and `whose` says it in a sentence: "It" for the one that the server
// showed, or its authority. `remake` is how our own server's authority is made anew and trusted again, for
// one whose time has not come or has gone: putting the server's clock right does not change it.
std::string causeOf(QSslError::SslError fault, const QSslCertificate& certificate, const std::string& whose,
                    const std::string& remake) {
    const std::string now = timeOf(QDateTime::currentDateTimeUtc());
    const auto validity = [&](const std::string& was, const std::string& unknown) {
        return certificate.isNull()
                   ? " " + whose + " is " + unknown + " by this computer's clock, which says " + now
                   : " " + whose + " " + was + " valid from " + timeOf(certificate.effectiveDate()) + " to " +
                         timeOf(certificate.expiryDate()) + ", and this computer's clock says " + now;
    };
    const bool shown = whose == "It";
    const bool servers = isServersAuthority(certificate);
    const std::string ownClock = ". If this computer's clock is wrong, put it right";
    const std::string shorterChain = " The server needs a certificate whose chain is within that length.";
    switch (fault) {
        case QSslError::CertificateNotYetValid:
            if (shown) {
                return validity("is", "not valid yet") + ": one of the two clocks is wrong." + setAClockRight;
            }
            return validity("is", "not valid yet") + ownClock +
                   (servers
                        ? ". If it is right, the server's clock was ahead when it made that authority, "
                          "which the game takes only from " +
                              timeOf(certificate.effectiveDate()) + ". To be let in sooner, " + remake
                        : "; if not, the server needs a certificate from an authority that is valid now.");
        case QSslError::CertificateExpired:
            if (shown) {
                return validity("was", "no longer valid") +
                       ". Either the certificate has run out, and the server needs a new one, or one of the "
                       "two clocks is wrong." +
                       setAClockRight;
            }
            return validity("was", "no longer valid") + ownClock +
                   (servers ? ". If it is right, that authority has run out: " + remake
                            : "; if not, that authority has run out, and the server needs a certificate from "
                              "one that is valid now.");
        case QSslError::InvalidPurpose:
        case QSslError::InvalidCaCertificate:
            return shown ? " It is made for another use than proving a server. The server needs a "
                           "certificate that is made for that."
                         : " " + whose +
                               " may not sign for servers. The server needs a certificate from an authority "
                               "that may.";
        case QSslError::PathLengthExceeded: {
            if (certificate.isNull()) {
                return " Its chain has more authorities than one of them allows below itself." + shorterChain;
            }
            const QVariant most = constraintsOf(certificate).value("pathLenConstraint");
            return " Its chain has more authorities below " + titleOf(certificate) +
                   " than that authority allows" +
                   (most.isValid() ? ", which is " + std::to_string(most.toInt()) : std::string()) + "." +
                   shorterChain;
        }
        default:
            return "";
    }
}

// Certificate faults that mean no trusted authority vouches for the server.
bool unvouched(QSslError::SslError error) {
    switch (error) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
        case QSslError::CertificateSignatureFailed:
            return true;
        default:
            return false;
    }
}

QSslCertificate qtCertificateOf(X509* certificate) {
    unsigned char* der = nullptr;
    const int size = certificate != nullptr ? i2d_X509(certificate, &der) : -1;
    QSslCertificate found =
        size > 0 ? QSslCertificate(QByteArray(reinterpret_cast<const char*>(der), size), QSsl::Der)
                 : QSslCertificate();
    OPENSSL_free(der);
    return found;
}

}  // namespace

bool certificateNames(const QSslCertificate& certificate, const QString& host) {
    const auto read = x509Of(certificate);
    return read && certifies(read.get(), host.toStdString());
}

// What became of one request besides what the reply itself tells.
struct HttpsNetwork::Attempt {
    bool timedOut = false;
    bool tooLong = false;
    bool unnamed = false;          // the certificate that the server showed does not name the host dialled
    QList<QSslCertificate> chain;  // as the server sent it, its own first
    QList<QSslError> certificateFaults;
    // What Qt's check trusted: the authorities that it was given, or, where none were, the system's.
    QList<QSslCertificate> authorities;
};

HttpsNetwork::HttpsNetwork(const Settings& settings, Messages& messages, std::chrono::milliseconds patience,
                           std::filesystem::path settingsFile)
    : settings_(settings), messages_(messages), patience_(patience), settingsFile_(std::move(settingsFile)) {
    // A copy of the server's certificate alone works only until the server makes another, so it is told at
    // once. A file that holds an authority too, as the server's own authority file does while the server
    // shows a certificate from elsewhere, goes on working when that changes: its other certificates do no
    // harm.
    const std::string path = settings_.text("trustedauthority");
    if (const auto held = certificatesIn(path); !held.isEmpty() && std::ranges::none_of(held, isAuthority)) {
        messages_.report("The setting trustedauthority names " +
                         QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString() +
                         ", which holds a server's certificate. Trust the server's authority instead, which "
                         "signs each certificate that the server makes, as it does when its address or name "
                         "changes: " +
                         copyTheAuthority());
    }
}

std::string HttpsNetwork::copyTheAuthority() const {
    return "copy authority.pem from the server's computer (from ~/.local/share/marovelle-server there) to " +
           readable(settingsFile_.parent_path() / "marovelle-server.pem") +
           " on this one, and put trustedauthority = marovelle-server.pem in " + readable(settingsFile_) +
           ".";
}

Network::Failure HttpsNetwork::silence(const std::string& address, std::chrono::milliseconds patience) {
    const bool whole = patience % std::chrono::seconds(1) == std::chrono::milliseconds(0);
    const std::string time = whole ? std::to_string(patience / std::chrono::seconds(1)) + " seconds"
                                   : std::to_string(patience.count()) + " ms";
    return noAnswer(QUrl(QString::fromStdString(address)), "nothing came back within " + time);
}

// Whether the file to trust is the one that the player set, rather than the default.
bool HttpsNetwork::trustsAFileOfItsOwn() const {
    return settings_.given("trustedauthority") && !settings_.rejected("trustedauthority");
}

// The folder of a local server whose authority the file to trust leads to, as the link that `./run server`
// makes does; empty for a file of its own.
std::filesystem::path HttpsNetwork::localServerFolder() const {
    const std::filesystem::path path = settings_.text("trustedauthority");
    std::error_code unknown;
    if (path.empty() || !std::filesystem::is_symlink(path, unknown)) {
        return {};
    }
    const std::filesystem::path target = std::filesystem::read_symlink(path, unknown);
    return unknown ? std::filesystem::path() : (path.parent_path() / target).lexically_normal().parent_path();
}

// How our own server's authority is made anew, and trusted again here.
std::string HttpsNetwork::remakeTheAuthority() const {
    const std::string files = "remove authority.pem, authority-key.pem and certificate.pem from ";
    const std::filesystem::path local = localServerFolder();
    if (!local.empty()) {
        return files + readable(local) +
               " and start the server again: the game here trusts its new authority by itself, and each "
               "other computer that uses the server has to copy it anew.";
    }
    const std::string path = settings_.text("trustedauthority");
    const bool own = trustsAFileOfItsOwn() && !path.empty();
    return "on the server's computer " + files +
           "the server's folder (~/.local/share/marovelle-server, or the one given with --data) and start "
           "the server again; then copy its new authority.pem from there " +
           (own ? "over " + readable(path) + " on this computer."
                : "to " + readable(settingsFile_.parent_path() / "marovelle-server.pem") +
                      " on this one, and put trustedauthority = marovelle-server.pem in " +
                      readable(settingsFile_) + ".");
}

// Which authority the game went by, for a certificate that none of them signed, and how to trust the server.
std::string HttpsNetwork::authorityNote() const {
    const std::string path = settings_.text("trustedauthority");
    const auto rejected = settings_.rejected("trustedauthority");
    const bool own = trustsAFileOfItsOwn();
    const std::string whole = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    const std::string unread =
        rejected ? " The setting trustedauthority names " + rejected->value + ", which cannot be read" : "";
    const std::filesystem::path local = own ? std::filesystem::path() : localServerFolder();
    std::string note;
    if (path.empty()) {
        note = rejected ? unread +
                              ", and the game trusts no file by default, so only the system's "
                              "authorities count."
                        : " No file is set as trustedauthority, so only the system's authorities count.";
    } else if (!own && !isThere(path)) {
        if (rejected) {
            note = unread + ", and " + whole +
                   ", which the game trusts by default, is not there either, so "
                   "only the system's authorities count.";
        } else if (!local.empty()) {
            note = " The game trusts by default the authority of the server started from the same folder, " +
                   readable(local / "authority.pem") +
                   ", which is not there yet: that server makes it when it first starts, with ./run server " +
                   "--data " + readable(local) + ".";
        } else {
            note = " No file is set as trustedauthority, so only the system's authorities count.";
        }
    } else if (const std::string named = (rejected ? unread + ". " : std::string(" ")) +
                                         (own ? "The setting trustedauthority names " + whole
                                              : "The game trusts by default " + whole);
               !isThere(path)) {
        note = named + ", which is not there.";
    } else if (const auto held = certificatesIn(path); held.isEmpty()) {
        note = named + ", which holds no certificate.";
    } else if (std::ranges::none_of(held, isAuthority)) {
        // Only servers of before signed their certificates themselves; now the authority signs each.
        note = named + ", which holds a server's certificate rather than the authority that signs them." +
               (std::ranges::any_of(held, [](const QSslCertificate& copy) { return copy.isSelfSigned(); })
                    ? " A copy of the server's certificate that was made before the server had an authority "
                      "of its own must be made again, from the server's authority file."
                    : "");
    } else {
        note = unread + (rejected ? "." : "") + " It is not signed by the authority in " + whole +
               (own ? ", which the setting trustedauthority names." : ", which the game trusts by default.");
    }
    return note + " To trust a server of your own, " + copyTheAuthority();
}

// How a player trusts an authority that is not the server's own: the setting names a copy of it.
std::string HttpsNetwork::trustIt(const std::string& title) const {
    return "save a copy of " + title +
           "'s certificate, from the server's owner, on this computer, and put trustedauthority = that file "
           "in " +
           readable(settingsFile_) + " (a file may hold several authorities, one after another).";
}

// The first link of the chain that the server sent that fails, as the walk found it, with what mends it.
std::string HttpsNetwork::toldOfBreak(const ChainBreak& broken, const std::string& remake) const {
    using Fault = ChainBreak::Fault;
    const std::vector<std::string>& below = broken.below;
    const std::string& signer = broken.signer;
    // "It is signed by R2, which is signed by R1": the chain up to the signer at fault.
    std::string signedBy = " It is signed by";
    for (std::size_t at = 1; at < below.size(); ++at) {
        signedBy += " " + below[at] + ", which is signed by";
    }
    signedBy += " " + signer;
    // The signer, as the subject of a sentence: "Its authority, R2," or "The authority R1, which signed its
    // authority R2,".
    std::string whose = below.size() == 1 ? "Its authority, " + signer + "," : "The authority " + signer;
    for (std::size_t at = below.size() - 1; at >= 1; --at) {
        whose += std::string(", which signed ") + (at == 1 ? "its authority " : "") + below[at] +
                 (at == 1 ? "," : "");
    }
    const QSslCertificate found = qtCertificateOf(broken.found.get());
    switch (broken.fault) {
        case Fault::unknownSigner: {
            if (broken.loops) {
                return signedBy +
                       " again: the chain that the server sent goes round, and reaches no root that this "
                       "computer trusts. The server's owner must send the chain as its authority gave it, up "
                       "to "
                       "the root: put it in the server's certificate.pem, and start the server again.";
            }
            if (broken.leaveOut) {
                return signedBy + ": the server sent more than one " + below.back() +
                       ", and the game goes by the first, which " + signer +
                       " signed, which the server did not send and this computer does not have. The others "
                       "of that name lead to a root that it trusts: the server's owner must take that " +
                       below.back() + " out of the server's certificate.pem, and start the server again.";
            }
            const std::string told =
                signedBy +
                (below.size() == 1 ? ", which the server did not send with it"
                                   : ", which the server did not send") +
                ", and which this computer does not have." +
                (broken.namesakeSent || broken.namesakeTrusted
                     ? std::string(" The ") + signer + " that " +
                           (broken.namesakeSent ? "the server sent" : "this computer trusts") +
                           " is another, with another key, which did not sign " +
                           (below.size() == 1 ? "it" : below.back()) + "."
                     : "");
            if (isServersAuthorityTitle(signer)) {
                return told +
                       " That is the authority of a server of ours, which the game trusts by a copy of it." +
                       authorityNote();
            }
            const std::string child =
                below.size() == 1 ? "the server's own certificate" : below.back() + "'s";
            return told + " If " + signer + " is an authority between " +
                   (below.size() == 1 ? std::string("it") : below.back()) +
                   " and a root, the server's owner must send it: put its certificate after " + child +
                   " in the server's certificate.pem, and start the server again. If " + signer +
                   " is itself a root, sending it does not help, as this computer has to trust it: " +
                   trustIt(signer);
        }
        case Fault::signerAhead:
            // A root is trusted where the game runs, so nothing that the server sends can change it.
            return causeOf(QSslError::CertificateNotYetValid, found, whose, remake) +
                   (broken.trusted && signsItself(broken.found.get()) && !isServersAuthority(found)
                        ? " " + signer +
                              " is the root that this computer trusts, so nothing that the server's owner "
                              "sends lets the game in sooner."
                        : "");
        case Fault::signerPast:
            // A root that this computer trusts is renewed where the game runs, as well as by the owner.
            return causeOf(QSslError::CertificateExpired, found, whose, remake) +
                   (broken.trusted && signsItself(broken.found.get()) && !isServersAuthority(found)
                        ? " " + signer +
                              " is the root that this computer trusts: if its authority has renewed it, " +
                              "a copy of it as it is now lets the game in too. " +
                              (trustsAFileOfItsOwn() ? "Put it in place of the old one in " +
                                                           readable(settings_.text("trustedauthority")) + "."
                                                     : "To use it, " + trustIt(signer))
                        : "");
        case Fault::mayNotSign:
            return below.size() == 1 ? causeOf(QSslError::InvalidCaCertificate, found, whose, remake)
                                     : " " + whose +
                                           " may not sign certificates. The server needs a certificate from "
                                           "authorities that may.";
        case Fault::tooLong:
            return causeOf(QSslError::PathLengthExceeded, found, whose, remake);
        case Fault::notMarked:
            return " " + whose +
                   " may sign certificates by its key usage, but is not marked as an authority (it has no "
                   "basic "
                   "constraints that say CA:TRUE), and the game takes no authority between the root and the "
                   "server that is not. The server's owner needs a certificate of " +
                   signer + " that is marked as one, from its authority.";
        case Fault::outsideNames: {
            const std::string named = broken.outside == 0 ? "it" : below.at(broken.outside);
            return " " + whose +
                   " allows below itself only the names that its name constraints permit, and " + named +
                   " has one that they leave out (" + broken.reason +
                   "). The server needs a certificate that names only what " + signer +
                   " permits, or one from an authority that allows its names.";
        }
        case Fault::otherKey: {
            const std::string child = below.size() == 1 ? "it" : below.back();
            return signedBy + ", whose key is another than the one that " + child +
                   " names as its signer's (by its authority key identifier), so the game finds no signer "
                   "of " +
                   child + ". The server's owner must send the chain as its authority gives it, with " +
                   (below.size() == 1 ? "a certificate" : "a certificate of " + child) +
                   " that names the key of " + signer + ".";
        }
        case Fault::refused:
            if (broken.belowAtFault) {
                return " The game's check refuses it, which " + signer + " signed: " + broken.reason +
                       ". The server needs a certificate that the game takes.";
            }
            return " " + whose + " is refused by the game's check: " + broken.reason +
                   ". The server needs a certificate whose authorities the game takes.";
        case Fault::notForServers:
            return causeOf(QSslError::InvalidPurpose, found, "It", remake);
        case Fault::untrustedRoot:
            // One that signed itself, as servers of ours made them before they had an authority.
            if (broken.itself) {
                return authorityNote();
            }
            return signedBy +
                   ", a root, which signed itself: the server sent it, and this computer does not " +
                   "trust it, as a root is trusted only by a copy of it on this computer, never for being "
                   "sent." +
                   (isServersAuthorityTitle(signer) ? authorityNote() : " To trust it, " + trustIt(signer));
    }
    return "";
}

// Each cause once, in the order found. The faults of the certificate that the server showed are told by
// their causes; those of the authorities above it by the first link of its chain that fails, as the walk up
// the chain finds it.
std::string HttpsNetwork::distrustOf(const std::string& peer, const Attempt& attempt) const {
    std::vector<std::string> causes;
    std::optional<std::string> other;
    bool unknownSigner = false;
    const std::string remake = remakeTheAuthority();
    std::optional<ChainBreak> broken;
    if (!attempt.chain.isEmpty()) {
        std::vector<std::shared_ptr<X509>> held;
        std::ranges::transform(attempt.chain, std::back_inserter(held), x509Of);
        std::vector<std::shared_ptr<X509>> trusting;
        std::ranges::transform(attempt.authorities, std::back_inserter(trusting), x509Of);
        const auto raw = [](const std::vector<std::shared_ptr<X509>>& all) {
            std::vector<X509*> pointers;
            for (const auto& certificate : all) {
                if (certificate) {
                    pointers.push_back(certificate.get());
                }
            }
            return pointers;
        };
        if (held.front()) {
            const std::vector<X509*> sent = raw(held);
            broken = chainBreak(held.front().get(), {sent.begin() + 1, sent.end()}, raw(trusting), false,
                                std::time(nullptr));
        }
    }
    const auto tell = [&](QSslError::SslError fault, const QSslCertificate& certificate) {
        const bool shown = attempt.chain.isEmpty() ? !certificate.isNull() && !isAuthority(certificate)
                                                   : certificate == attempt.chain.front();
        // What is amiss above the certificate is the walk's to tell.
        if (!shown && broken) {
            return true;
        }
        const std::string whose = shown                  ? "It"
                                  : certificate.isNull() ? "An authority above it"
                                                         : "Its authority, " + titleOf(certificate) + ",";
        std::string cause = causeOf(fault, certificate, whose, remake);
        if (!cause.empty() && std::ranges::find(causes, cause) == causes.end()) {
            causes.push_back(cause);
        }
        return !cause.empty();
    };
    for (const QSslError& fault : attempt.certificateFaults) {
        if (fault.error() == QSslError::HostNameMismatch) {
            continue;
        }
        const bool told = tell(fault.error(), fault.certificate());
        unknownSigner = unknownSigner || unvouched(fault.error());
        if (!told && !unvouched(fault.error()) && !other) {
            other = fault.errorString().toStdString();
        }
    }
    if (broken) {
        causes.push_back(toldOfBreak(*broken, remake));
        if (broken->thenTrust) {
            causes.push_back(toldOfBreak(*broken->thenTrust, remake));
        }
    } else if (unknownSigner) {
        causes.push_back(authorityNote());
    }
    // The check's verdict on the chain says in its own words what Qt's names only as an unknown error.
    if (broken) {
        other.reset();
    }
    std::string told =
        "The certificate of the server at " + peer + " is not trusted" + (other ? " (" + *other + ")." : ".");
    for (const std::string& cause : causes) {
        told += cause;
    }
    return told;
}

Network::Failure HttpsNetwork::failureOf(const QNetworkReply& reply, const Attempt& attempt) const {
    const QUrl url = reply.url();
    const std::string peer = peerOf(url);
    if (attempt.timedOut) {
        return silence(url.toString().toStdString(), patience_);
    }
    if (attempt.tooLong || oversized(reply)) {
        return {Kind::refused, "The reply of the server at " + peer + " cannot be read: it is far too long."};
    }
    const bool misnamed =
        attempt.unnamed || (!attempt.certificateFaults.isEmpty() &&
                            std::ranges::all_of(attempt.certificateFaults, [](const QSslError& fault) {
                                return fault.error() == QSslError::HostNameMismatch;
                            }));
    if (misnamed) {
        const std::string host = url.host().toStdString();
        const auto shown = attempt.chain.isEmpty() ? nullptr : x509Of(attempt.chain.front());
        const std::vector<std::string> names = shown ? namesToTell(shown.get()) : std::vector<std::string>();
        // Only a name that a game can dial is given for servername; one with a zero byte or another control
        // character in it is shown escaped, and never advised.
        std::vector<std::string> dialled;
        std::ranges::copy_if(names, std::back_inserter(dialled), dialable);
        // A name entry "*.example.org" stands for one name in its place, which is what servername must hold.
        const bool wildcard =
            std::ranges::any_of(dialled, [](const std::string& name) { return name.starts_with("*."); });
        const auto joined = [](const std::vector<std::string>& all, std::string_view last) {
            std::vector<std::string> shown;
            std::ranges::transform(all, std::back_inserter(shown), shownName);
            return listed(shown, last);
        };
        const std::string ownersPart =
            "to reach the server as " + host + ", its owner must put that name in its certificate.";
        const std::string advice =
            dialled.empty() ? ", which no game can dial: " + ownersPart
                            : ". Set servername to " +
                                  (dialled.size() < names.size() ? joined(dialled, " or ")
                                   : names.size() == 1           ? std::string("that")
                                                                 : std::string("one of them")) +
                                  (wildcard ? ", with the server's own name in place of the *" : "") +
                                  "; or, " + ownersPart;
        return {Kind::misnamed, "The certificate of the server at " + peer + " does not name " + host + "." +
                                    (names.empty() ? " It names no host or address, and no game takes it."
                                                   : " It names only " + joined(names, " and ") + advice)};
    }
    if (!attempt.certificateFaults.isEmpty()) {
        return {Kind::untrusted, distrustOf(peer, attempt)};
    }
    switch (reply.error()) {
        case QNetworkReply::ConnectionRefusedError:
            return noAnswer(url, "the connection was refused");
        case QNetworkReply::HostNotFoundError:
            // The resolver does not look a name with a dot at its end up in /etc/hosts.
            return noAnswer(url, "no computer is called " + url.host().toStdString() +
                                     (url.host().endsWith('.')
                                          ? " (a name with a dot at its end is not looked up in /etc/hosts: "
                                            "write it without the dot)"
                                          : ""));
        case QNetworkReply::TimeoutError:
            return noAnswer(url, "the connection timed out");
        case QNetworkReply::RemoteHostClosedError:
            return {Kind::refused,
                    "The server at " + peer + " closed the connection before its answer was whole."};
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            return noAnswer(url, "this computer has no way to reach it");
        default:
            break;
    }
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 503 || status == 429) {
        return {Kind::busy,
                "The server at " + peer + " is busy (HTTP " + std::to_string(status) + "). Try again later."};
    }
    if (status != 0) {
        return {Kind::refused,
                "The server at " + peer + " refused the request (HTTP " + std::to_string(status) + ")."};
    }
    return {Kind::refused, "The reply of the server at " + peer + " cannot be read (" +
                               reply.errorString().toStdString() + ")."};
}

// The certificates of the file to trust, none if there is no such file.
QList<QSslCertificate> HttpsNetwork::authoritiesToAdd() const {
    // The default names a file that is there only once a local server has been run.
    const std::string path = settings_.text("trustedauthority");
    if (!isThere(path)) {
        return {};
    }
    const auto authorities = certificatesIn(path);
    if (authorities.isEmpty()) {
        messages_.report(
            (trustsAFileOfItsOwn() ? "The setting trustedauthority names " : "The game trusts by default ") +
            QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString() +
            ", which holds no certificate.");
    }
    return authorities;
}

void HttpsNetwork::post(const std::string& address, const Form& form, std::function<void(Reply)> done) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https") {
        Failure unusable{Kind::unreachable,
                         "The game cannot reach " + address + ": it is not an https address."};
        QTimer::singleShot(0, &listener_,
                           [done = std::move(done), unusable] { done({.failure = unusable}); });
        return;
    }
    const QByteArray body = QByteArray::fromStdString(encodeForm(form));
    const QList<QSslCertificate> own = authoritiesToAdd();
    if (own.isEmpty()) {
        send(url, body, own, std::move(done));
        return;
    }
    // Once an authority is added, Qt no longer looks up the system's own as they are needed, so a server with
    // a public certificate would go untrusted: they are added too, once they have been read.
    withSystemAuthorities(listener_, [this, url, body, own,
                                      done = std::move(done)](const QList<QSslCertificate>& system) mutable {
        send(url, body, system + own, std::move(done));
    });
}

void HttpsNetwork::send(const QUrl& url, const QByteArray& body, const QList<QSslCertificate>& authorities,
                        std::function<void(Reply)> done) {
    QSslConfiguration security = QSslConfiguration::defaultConfiguration();
    security.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!authorities.isEmpty()) {
        security.addCaCertificates(authorities);
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(security);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // A redirect would hand the player's password to a host that nobody chose.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Over HTTP/2, Qt sends the request as the handshake ends, before the certificate's names are checked.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    if (!manager_) {
        manager_ = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkReply* reply = manager_->post(request, body);
    auto attempt = std::make_shared<Attempt>();
    attempt->authorities = authorities;
    QTimer::singleShot(patience_, Qt::PreciseTimer, reply, [reply, attempt] {
        attempt->timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, attempt] {
        if (oversized(*reply)) {
            attempt->tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply, attempt](const QList<QSslError>& faults) {
                         attempt->certificateFaults = faults;
                         attempt->chain = reply->sslConfiguration().peerCertificateChain();
                     });
    // Qt's own check of the names takes a common name that is not a host name, such as our own server's, for
    // any IPv6 address, and a common name beside name entries that hold only addresses. So they are checked
    // here too, once the handshake is over and before the request goes.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply, attempt] {
        if (!certificateNames(reply->sslConfiguration().peerCertificate(), reply->url().host())) {
            attempt->unnamed = true;
            attempt->chain = reply->sslConfiguration().peerCertificateChain();
            reply->abort();
        }
    });
    QObject::connect(
        reply, &QNetworkReply::finished, &listener_, [this, reply, attempt, done = std::move(done)] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
                !oversized(*reply)) {
                reply->deleteLater();
                done({.body = reply->readAll().toStdString()});
            } else if (!attempt->certificateFaults.isEmpty() && attempt->authorities.isEmpty()) {
                // Qt's check looked among the system's authorities, so the walk up the chain does too.
                withSystemAuthorities(listener_,
                                      [this, reply, attempt, done](const QList<QSslCertificate>& system) {
                                          attempt->authorities = system;
                                          reply->deleteLater();
                                          done({.failure = failureOf(*reply, *attempt)});
                                      });
            } else {
                reply->deleteLater();
                done({.failure = failureOf(*reply, *attempt)});
            }
        });
}

}  // namespace marovelle
