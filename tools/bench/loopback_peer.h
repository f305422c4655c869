#pragma once
// A TLS peer on 127.0.0.1, on a thread of its own, that answers any request with an unknown account. Its
// certificate is made afresh and is its own authority, in a file that a game can be set to trust.

#include <QThread>
#include <atomic>
#include <filesystem>
#include <memory>

class QSslServer;

namespace marovelle {

class LoopbackPeer {
public:
    // Writes the certificate and its key into `folder`.
    explicit LoopbackPeer(const std::filesystem::path& folder);
    ~LoopbackPeer();

    std::filesystem::path authority() const { return authority_; }
    int port() const { return port_; }

    // Whether a request has come whole since the last call.
    bool heard() { return heard_.exchange(false); }

private:
    std::filesystem::path authority_;
    int port_ = 0;
    std::atomic<bool> heard_ = false;
    QThread thread_;
    QSslServer* server_ = nullptr;  // lives on the thread
};

}  // namespace marovelle
