#include "platform/https_network.h"

#include <QFile>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

#include "stage/form.h"

namespace marovelle {
namespace {

bool oversized(const QNetworkReply& reply) {
    return static_cast<std::size_t>(reply.bytesAvailable()) > largestReplyBytes;
}

Network::Reply bodyOf(QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply.error() != QNetworkReply::NoError || status < 200 || status > 299 || oversized(reply)) {
        return std::nullopt;
    }
    return reply.readAll().toStdString();
}

}  // namespace

QNetworkRequest HttpsNetwork::requestTo(const QUrl& url) const {
    QSslConfiguration security = QSslConfiguration::defaultConfiguration();
    security.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The default names a file that is there only once a local server has been run.
    const std::string path = settings_.text("trustedauthority");
    if (QFile file(QString::fromStdString(path)); file.exists()) {
        const auto authorities =
            file.open(QIODevice::ReadOnly) ? QSslCertificate::fromDevice(&file) : QList<QSslCertificate>();
        if (authorities.isEmpty()) {
            messages_.report("The setting trustedauthority names " + path + ", which holds no certificate.");
        } else {
            security.addCaCertificates(authorities);
        }
    }

    QNetworkRequest request(url);
    request.setSslConfiguration(security);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // A redirect would hand the player's password to a host that nobody chose.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void HttpsNetwork::post(const std::string& address, const Form& form, std::function<void(Reply)> done) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https") {
        QTimer::singleShot(0, &listener_, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    if (!manager_) {
        manager_ = std::make_unique<QNetworkAccessManager>();
    }
    QNetworkReply* reply = manager_->post(requestTo(url), QByteArray::fromStdString(encodeForm(form)));
    QTimer::singleShot(patience_, Qt::PreciseTimer, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (oversized(*reply)) {
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &listener_, [reply, done = std::move(done)] {
        reply->deleteLater();
        done(bodyOf(*reply));
    });
}

}  // namespace marovelle
