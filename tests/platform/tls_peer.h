#pragma once
// A peer on loopback that gives `answer` to whatever it is sent and hangs up, or stays silent without one.

#include <QDateTime>
#include <QSslKey>
#include <QSslServer>

#include "platform/scratch_folder.h"

namespace marovelle {

inline std::string response(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// How a certificate is made by `TlsPeer::issued`.
struct Issue {
    std::string commonName;
    std::string extensions;   // openssl's lines, as "subjectAltName = IP:127.0.0.1"
    std::string signer = {};  // NAME of the signing NAME.pem, beside its key; itself if empty
    QDateTime from = QDateTime::currentDateTimeUtc().addDays(-1);
    QDateTime until = QDateTime::currentDateTimeUtc().addDays(2);
};

struct TlsPeer : ScratchFolder {
    TlsPeer() {
        shell(
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=test "
            "-addext subjectAltName=IP:127.0.0.1 -keyout key.pem -out cert.pem 2>/dev/null");
        serve(certificate);
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            heard.clear();
            QObject::connect(socket, &QIODevice::readyRead, [this, socket] { hear(*socket); });
        });
    }

    // Shows `shown` to the connections from now on, with the authorities that follow it in its file. Its key
    // is beside it: key.pem for cert.pem, NAME-key.pem for NAME.pem.
    void serve(const std::filesystem::path& shown) {
        const std::string stem = shown.stem().string();
        const auto key = shown.parent_path() / (stem == "cert" ? "key.pem" : stem + "-key.pem");
        QSslConfiguration identity;
        identity.setPeerVerifyMode(QSslSocket::VerifyNone);
        // HTTP/2 is offered as a public server would, though the peer speaks only HTTP/1.1: over HTTP/2, Qt
        // sends a request before the game can look at the certificate.
        identity.setAllowedNextProtocols(
            {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
        identity.setLocalCertificateChain(
            QSslCertificate::fromData(QByteArray::fromStdString(contentOf(shown))));
        identity.setPrivateKey(QSslKey(contentOf(key).c_str(), QSsl::Ec));
        server.setSslConfiguration(identity);
    }

    // Listens on another address of this computer, on a new port. False if this computer lacks it.
    bool listenOn(const QHostAddress& address) {
        server.close();
        return server.listen(address);
    }

    // An authority of the test's own, made on first use, which no system trusts.
    std::filesystem::path authority() const {
        if (!std::filesystem::exists(folder / "authority.pem")) {
            shell(
                "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 "
                "-subj '/CN=Test authority' -addext basicConstraints=critical,CA:TRUE "
                "-addext keyUsage=critical,keyCertSign -keyout authority-key.pem -out authority.pem "
                "2>/dev/null");
        }
        return folder / "authority.pem";
    }

    // A server's certificate that the authority signs, NAME.pem, with its key. `names` is the list of its
    // name and address entries, as openssl writes them ("DNS:family-pc,IP:::1"), or empty for none.
    std::filesystem::path signedCertificate(const std::string& name, const std::string& commonName,
                                            const std::string& names) const {
        authority();
        write(name + ".ext", "basicConstraints = critical,CA:FALSE\n" +
                                 (names.empty() ? "" : "subjectAltName = " + names + "\n"));
        shell("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj '/CN=" + commonName +
              "' -keyout " + name + "-key.pem -out " + name + ".csr 2>/dev/null && " +
              "openssl x509 -req -in " + name +
              ".csr -CA authority.pem -CAkey authority-key.pem -CAcreateserial -days 2 -extfile " + name +
              ".ext -out " + name + ".pem 2>/dev/null");
        return folder / (name + ".pem");
    }

    // A certificate NAME.pem, with its key NAME-key.pem, made as `issue` says.
    std::filesystem::path issued(const std::string& name, const Issue& issue) const {
        const auto time = [](const QDateTime& moment) {
            return moment.toUTC().toString("yyyyMMddHHmmss").toStdString() + "Z";
        };
        write("ca.cnf",
              "[ca]\ndefault_ca = own\n[own]\ndatabase = index.txt\nnew_certs_dir = .\nserial = serial\n"
              "default_md = sha256\npolicy = any\nunique_subject = no\n[any]\ncommonName = supplied\n");
        write(name + ".ext", issue.extensions);
        const std::string signer =
            issue.signer.empty() ? "-selfsign -keyfile " + name + "-key.pem"
                                 : "-cert " + issue.signer + ".pem -keyfile " + issue.signer + "-key.pem";
        shell(
            "touch index.txt && { [ -f serial ] || echo 01 >serial; } && "
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj '/CN=" +
            issue.commonName + "' -keyout " + name + "-key.pem -out " + name + ".csr 2>/dev/null && " +
            "openssl ca -batch -notext -config ca.cnf " + signer + " -startdate " + time(issue.from) +
            " -enddate " + time(issue.until) + " -extfile " + name + ".ext -in " + name + ".csr -out " +
            name + ".pem 2>/dev/null");
        return folder / (name + ".pem");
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
