/*
 * Makes a self-signed identity, then serves TLS with it from a second thread. The constructor
 * writes the two PEM files, reads them back into the server's configuration, moves the server to
 * the thread and waits there for a port. Each connection gathers its bytes until the request is
 * whole, sets heard_, gets one fixed reply and is closed. heard_ is atomic because the server's
 * thread sets it while another may clear it.
 */
#include "bench/loopback_peer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <stdexcept>

namespace marovelle {
namespace {

// The deleter is the type of a lambda without captures, so the pointer carries no state of its
// own, and unique_ptr does not call it for null.
template <class Object, void (*free)(Object*)>
using Owned = std::unique_ptr<Object, decltype([](Object* object) { free(object); })>;

void writePem(const std::filesystem::path& file, auto write) {
    FILE* out = std::fopen(file.c_str(), "w");
    const bool written = out != nullptr && write(out) == 1;
    // The order of the tests closes the file even when write failed. The result of fclose counts
    // too, since buffered bytes may reach the disk only then.
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// A key, and a certificate for 127.0.0.1 that it signs itself and that may sign others.
void makeIdentity(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) {
    const Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    const Owned<X509, X509_free> certificate(X509_new());
    constexpr long aDay = 24L * 60 * 60;
    // This points into the certificate, which keeps ownership. The CN is added through it before
    // it is copied as the issuer, and equal subject and issuer are what make the certificate
    // self-issued.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    const auto extend = [&](int id, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
        const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
            X509V3_EXT_conf_nid(nullptr, &context, id, value));
        // X509_add_ext stores a copy, so the extension is still freed here.
        return extension && X509_add_ext(certificate.get(), extension.get(), -1) == 1;
    };
    // The chain stops at the first failure. Version 2 is how X.509 writes v3, which extensions
    // need, and signing comes last because the signature covers all the fields set before it.
    const bool made =
        key && certificate && X509_set_version(certificate.get(), 2) == 1 &&
        ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -aDay) != nullptr &&
        X509_gmtime_adj(X509_getm_notAfter(certificate.get()), aDay) != nullptr &&
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("Bench peer"), -1, -1, 0) == 1 &&
        X509_set_issuer_name(certificate.get(), name) == 1 &&
        X509_set_pubkey(certificate.get(), key.get()) == 1 &&
        extend(NID_basic_constraints, "critical,CA:TRUE") && extend(NID_subject_alt_name, "IP:127.0.0.1") &&
        X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0;
    if (!made) {
        throw std::runtime_error("the peer's certificate cannot be made");
    }
    writePem(certificateFile, [&](FILE* out) { return PEM_write_X509(out, certificate.get()); });
    writePem(keyFile, [&](FILE* out) {
        return PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

QByteArray contentOf(const std::filesystem::path& file) {
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Whether a request's head and as much body as it announces have come.
bool whole(const QByteArray& request) {
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return false;
    }
    const QByteArray lengthField = "content-length:";
    const QByteArray head = request.left(headEnd).toLower();
    const qsizetype at = head.indexOf(lengthField);
    // The head is in lower case by now, so the field matches in any spelling. "Content-Length: 14"
    // with another field after it yields " 14", trimmed to 14; without the field the length is 0.
    const qsizetype length =
        at < 0 ? 0
               : head.mid(at + lengthField.size(), head.indexOf('\r', at) - at - lengthField.size())
                     .trimmed()
                     .toLongLong();
    // The 4 is the blank line that ends the head. With headEnd at 100 and 14 bytes announced, the
    // request is whole from 118 bytes on.
    return request.size() - headEnd - 4 >= length;
}

}  // namespace

LoopbackPeer::LoopbackPeer(const std::filesystem::path& folder) : authority_(folder / "peer.pem") {
    makeIdentity(authority_, folder / "peer-key.pem");
    QSslConfiguration identity;
    identity.setPeerVerifyMode(QSslSocket::VerifyNone);
    identity.setLocalCertificate(QSslCertificate(contentOf(authority_)));
    identity.setPrivateKey(QSslKey(contentOf(folder / "peer-key.pem"), QSsl::Ec));

    // No parent is given, because Qt does not move an object that has one to another thread. The
    // thread's finished signal deletes it instead.
    server_ = new QSslServer;
    server_->setSslConfiguration(identity);
    server_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, server_, &QObject::deleteLater);
    // With server_ as the context, this runs on the server's thread, and so do the handlers of the
    // sockets.
    QObject::connect(server_, &QTcpServer::pendingConnectionAvailable, server_, [this] {
        QTcpSocket* socket = server_->nextPendingConnection();
        // A request may come in several pieces, so the handler shares ownership of this buffer and
        // keeps it between reads.
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (whole(*request)) {
                heard_ = true;
                const QByteArray body = "systemResult=3";
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                // Closes only after the reply waiting in the socket has been written.
                socket->disconnectFromHost();
            }
        });
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    });
    thread_.start();
    // The thread must already be running, or this blocking call would never return. It also makes
    // a plain int enough for port_, which is written before the constructor goes on.
    QMetaObject::invokeMethod(
        server_, [this] { port_ = server_->listen(QHostAddress::LocalHost) ? server_->serverPort() : 0; },
        Qt::BlockingQueuedConnection);
    if (port_ == 0) {
        throw std::runtime_error("the peer cannot listen on 127.0.0.1");
    }
}

LoopbackPeer::~LoopbackPeer() {
    // The handlers use this object, so the thread has to end before the members go.
    thread_.quit();
    thread_.wait();
}

}  // namespace marovelle
