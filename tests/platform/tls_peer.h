#pragma once
// A peer on loopback that gives `answer` to whatever it is sent and hangs up, or stays silent without one.

#include <QSslKey>
#include <QSslServer>

#include "platform/scratch_folder.h"

namespace marovelle {

inline std::string response(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct TlsPeer : ScratchFolder {
    TlsPeer() {
        shell(
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=test "
            "-addext subjectAltName=IP:127.0.0.1 -keyout key.pem -out cert.pem 2>/dev/null");

        QSslConfiguration identity;
        identity.setPeerVerifyMode(QSslSocket::VerifyNone);
        identity.setLocalCertificate(QSslCertificate(contentOf(certificate).c_str()));
        identity.setPrivateKey(QSslKey(contentOf(folder / "key.pem").c_str(), QSsl::Ec));
        server.setSslConfiguration(identity);
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            heard.clear();
            QObject::connect(socket, &QIODevice::readyRead, [this, socket] { hear(*socket); });
        });
    }

    std::string heardBody() const {
        const std::string gap = "\r\n\r\n";
        const std::size_t at = heard.find(gap);
        return at == std::string::npos ? "" : heard.substr(at + gap.size());
    }

    void hear(QTcpSocket& socket) {
        heard += socket.readAll().toStdString();
        const std::string wholeLength = "Content-Length: " + std::to_string(heardBody().size()) + "\r\n";
        if (answer && heard.find(wholeLength) != std::string::npos) {
            socket.write(QByteArray::fromStdString(*answer));
            socket.disconnectFromHost();
        }
    }

    const std::filesystem::path certificate = folder / "cert.pem";
    std::optional<std::string> answer = response("200 OK", "systemResult=2");
    std::string heard;  // on the latest connection
    QSslServer server;
};

}  // namespace marovelle
