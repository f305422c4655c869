#pragma once
// Form posts over HTTPS, which never block. The peer's certificate is always verified, against the system's
// authorities and the one that the setting `trustedauthority` may add, and must name the host dialled before
// anything is sent. A failure says, in a player's words, which server was tried and why it came to nothing.

#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/player_folders.h"
#include "stage/device.h"

namespace marovelle {

struct ChainBreak;

constexpr std::size_t largestReplyBytes = 1 << 20;

// Whether a server's certificate is for `host`, a name or an address as an URL gives it: an address must be
// among its address entries, however it is written, and a name among its name entries, where "*." stands for
// any one label. Only a certificate without name entries of any kind, addresses included, is taken to be for
// its common name, and only if that is a host name.
bool certificateNames(const QSslCertificate& certificate, const QString& host);

class HttpsNetwork : public Network {
public:
    // Says at once if the file to trust holds a server's certificate and no authority. `settingsFile` is the
    // one that the player's settings come from, or would, which a remedy names.
    HttpsNetwork(const Settings& settings, Messages& messages,
                 std::chrono::milliseconds patience = replyPatience,
                 std::filesystem::path settingsFile = standardSettingsFile());

    // Requests that are still under way when this object goes are dropped without a call.
    void post(const std::string& address, const Form& form, std::function<void(Reply)> done) override;

    // What a post to `address` fails with when its server says nothing for `patience`.
    static Failure silence(const std::string& address, std::chrono::milliseconds patience = replyPatience);

private:
    struct Attempt;

    void send(const QUrl& url, const QByteArray& body, const QList<QSslCertificate>& authorities,
              std::function<void(Reply)> done);
    QList<QSslCertificate> authoritiesToAdd() const;
    Failure failureOf(const QNetworkReply& reply, const Attempt& attempt) const;
    std::string toldOfBreak(const ChainBreak& broken, const std::string& remake) const;
    std::string trustIt(const std::string& title) const;
    std::string distrustOf(const std::string& peer, const Attempt& attempt) const;
    std::string authorityNote() const;
    std::string copyTheAuthority() const;
    std::string remakeTheAuthority() const;
    bool trustsAFileOfItsOwn() const;
    std::filesystem::path localServerFolder() const;

    const Settings& settings_;
    Messages& messages_;
    std::chrono::milliseconds patience_;
    std::filesystem::path settingsFile_;
    std::unique_ptr<QNetworkAccessManager> manager_;  // made on first use, as most runs never post
    QObject listener_;                                // goes first, and takes the callbacks with it
};

}  // namespace marovelle
