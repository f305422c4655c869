#include "platform/https_network.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QSslCertificateExtension>
#include <QSslConfiguration>
#include <QTimer>
#include <algorithm>

#include "stage/form.h"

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

const std::string copyTheAuthority =
    "copy authority.pem from the server's computer (from ~/.local/share/marovelle-server there) to "
    "~/.config/marovelle/marovelle-server.pem on this one, and put "
    "trustedauthority = marovelle-server.pem in ~/.config/marovelle/settings.ini.";

// The certificates in a file, none if it cannot be read.
QList<QSslCertificate> certificatesIn(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return !path.empty() && file.open(QIODevice::ReadOnly) ? QSslCertificate::fromDevice(&file)
                                                           : QList<QSslCertificate>();
}

// Whether a certificate may sign others, rather than only stand for a server.
bool isAuthority(const QSslCertificate& certificate) {
    const auto extensions = certificate.extensions();
    return std::ranges::any_of(extensions, [](const QSslCertificateExtension& extension) {
        return extension.oid() == "2.5.29.19" && extension.value().toMap().value("ca").toBool();
    });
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
        case QSslError::InvalidCaCertificate:
            return true;
        default:
            return false;
    }
}

// A host name as names are compared: in ASCII, in lower case, without a final dot. Empty for anything that is
// not a host name, such as a title with a space in it.
QString comparable(QString name) {
    if (name.endsWith('.')) {
        name.chop(1);
    }
    const QString ace = QString::fromLatin1(QUrl::toAce(name)).toLower();
    const auto isLabel = [](QStringView label) {
        return !label.isEmpty() && label.size() <= 63 && !label.startsWith('-') && !label.endsWith('-') &&
               std::ranges::all_of(label, [](QChar c) {
                   return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
               });
    };
    const bool hostName = ace.size() <= 253 && std::ranges::all_of(QStringView(ace).split('.'), isLabel);
    return hostName ? ace : QString();
}

// Whether a name entry, which may stand for any one label with a leading "*.", is for `name`.
bool nameMatches(const QString& entry, const QString& name) {
    if (!entry.startsWith("*.")) {
        const QString exact = comparable(entry);
        return !exact.isEmpty() && exact == name;
    }
    // Never for a whole domain of the top level, as in "*.org".
    const QString domain = comparable(entry.mid(2));
    const qsizetype dot = name.indexOf('.');
    return domain.contains('.') && dot > 0 && QStringView(name).mid(dot + 1) == domain &&
           !name.startsWith("xn--");
}

}  // namespace

bool certificateNames(const QSslCertificate& certificate, const QString& host) {
    const auto entries = certificate.subjectAlternativeNames();
    if (const QHostAddress address(host); !address.isNull()) {
        return std::ranges::any_of(
            entries.values(QSsl::AlternativeNameEntryType::IpAddressEntry), [&](const QString& entry) {
                return QHostAddress(entry).isEqual(address, QHostAddress::StrictConversion);
            });
    }
    const QString name = comparable(host);
    QStringList names = entries.values(QSsl::AlternativeNameEntryType::DnsEntry);
    if (names.isEmpty()) {
        names = certificate.subjectInfo(QSslCertificate::CommonName);
    }
    return !name.isEmpty() &&
           std::ranges::any_of(names, [&](const QString& entry) { return nameMatches(entry, name); });
}

// What became of one request besides what the reply itself tells.
struct HttpsNetwork::Attempt {
    bool timedOut = false;
    bool tooLong = false;
    bool unnamed = false;  // the certificate that the server showed does not name the host dialled
    QList<QSslError> certificateFaults;
};

HttpsNetwork::HttpsNetwork(const Settings& settings, Messages& messages, std::chrono::milliseconds patience)
    : settings_(settings), messages_(messages), patience_(patience) {
    // A copy of the server's certificate works only until the server makes another, or its authority
    // changes, so it is told at once.
    const std::string path = settings_.text("trustedauthority");
    if (const auto held = certificatesIn(path); !std::ranges::all_of(held, isAuthority)) {
        messages_.report("The setting trustedauthority names " +
                         QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString() +
                         ", which holds a server's certificate. Trust the server's authority instead, which "
                         "signs each certificate that the server makes, as it does when its address or name "
                         "changes: " +
                         copyTheAuthority);
    }
}

Network::Failure HttpsNetwork::silence(const std::string& address, std::chrono::milliseconds patience) {
    const bool whole = patience % std::chrono::seconds(1) == std::chrono::milliseconds(0);
    const std::string time = whole ? std::to_string(patience / std::chrono::seconds(1)) + " seconds"
                                   : std::to_string(patience.count()) + " ms";
    return noAnswer(QUrl(QString::fromStdString(address)), "nothing came back within " + time);
}

// Which authority the game went by, for a certificate that none of them signed, and how to trust the server.
std::string HttpsNetwork::authorityNote() const {
    const std::string path = settings_.text("trustedauthority");
    const auto rejected = settings_.rejected("trustedauthority");
    const bool own = settings_.given("trustedauthority") && !rejected;
    const QString file = QString::fromStdString(path);
    const std::string whole = QFileInfo(file).absoluteFilePath().toStdString();
    std::string note =
        rejected ? " The setting trustedauthority names " + rejected->value + ", which cannot be read." : "";
    if (path.empty() || (!own && !QFileInfo::exists(file))) {
        note += rejected ? " So only the system's authorities count."
                         : " No file is set as trustedauthority, so only the system's authorities count.";
    } else if (const std::string named = own ? "The setting trustedauthority names " + whole
                                             : "The game trusts by default " + whole;
               !QFileInfo::exists(file)) {
        note += " " + named + ", which is not there.";
    } else if (const auto held = certificatesIn(path); held.isEmpty()) {
        note += " " + named + ", which holds no certificate.";
    } else if (std::ranges::none_of(held, isAuthority)) {
        note +=
            " " + named +
            ", which holds a server's certificate rather than the authority that signs them. A copy of the "
            "server's certificate that was made before the server had an authority of its own must be "
            "made again, from the server's authority file.";
    } else {
        note += " It is not signed by the authority in " + whole +
                (own ? ", which the setting trustedauthority names." : ", which the game trusts by default.");
    }
    return note + " To trust a server of your own, " + copyTheAuthority;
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
        return {Kind::misnamed,
                "The certificate of the server at " + peer + " does not name " + url.host().toStdString() +
                    ". Set servername to a name or address that the server was started with."};
    }
    if (!attempt.certificateFaults.isEmpty()) {
        const auto vouching = std::ranges::find_if(attempt.certificateFaults, [](const QSslError& fault) {
            return fault.error() != QSslError::HostNameMismatch && !unvouched(fault.error());
        });
        const std::string detail = vouching == attempt.certificateFaults.end()
                                       ? "."
                                       : " (" + vouching->errorString().toStdString() + ").";
        return {Kind::untrusted,
                "The certificate of the server at " + peer + " is not trusted" + detail + authorityNote()};
    }
    switch (reply.error()) {
        case QNetworkReply::ConnectionRefusedError:
            return noAnswer(url, "the connection was refused");
        case QNetworkReply::HostNotFoundError:
            return noAnswer(url, "no computer is called " + url.host().toStdString());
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

QNetworkRequest HttpsNetwork::requestTo(const QUrl& url) const {
    QSslConfiguration security = QSslConfiguration::defaultConfiguration();
    security.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The default names a file that is there only once a local server has been run.
    const std::string path = settings_.text("trustedauthority");
    if (QFile file(QString::fromStdString(path)); file.exists()) {
        const auto authorities = certificatesIn(path);
        if (authorities.isEmpty()) {
            messages_.report("The setting trustedauthority names " +
                             QFileInfo(file).absoluteFilePath().toStdString() +
                             ", which holds no certificate.");
        } else {
            // Once an authority is added, the system's own are no longer looked up as they are needed, so a
            // server with a public certificate would go untrusted: they are added too.
            security.addCaCertificates(QSslConfiguration::systemCaCertificates());
            security.addCaCertificates(authorities);
        }
    }

    QNetworkRequest request(url);
    request.setSslConfiguration(security);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // A redirect would hand the player's password to a host that nobody chose.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Over HTTP/2, Qt sends the request as the handshake ends, before the certificate's names are checked.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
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
    if (!manager_) {
        manager_ = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkReply* reply = manager_->post(requestTo(url), QByteArray::fromStdString(encodeForm(form)));
    auto attempt = std::make_shared<Attempt>();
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
                     [attempt](const QList<QSslError>& faults) { attempt->certificateFaults = faults; });
    // Qt's own check of the names takes a common name that is not a host name, such as our own server's, for
    // any IPv6 address. So they are checked here too, once the handshake is over and before the request goes.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply, attempt] {
        if (!certificateNames(reply->sslConfiguration().peerCertificate(), reply->url().host())) {
            attempt->unnamed = true;
            reply->abort();
        }
    });
    QObject::connect(
        reply, &QNetworkReply::finished, &listener_, [this, reply, attempt, done = std::move(done)] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
                !oversized(*reply)) {
                done({.body = reply->readAll().toStdString()});
            } else {
                done({.failure = failureOf(*reply, *attempt)});
            }
        });
}

}  // namespace marovelle
