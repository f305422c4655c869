#pragma once
// Form posts over HTTPS, which never block. The peer's certificate is always verified, against the system's
// authorities and the one that the setting `trustedauthority` may add.

#include <QNetworkAccessManager>
#include <chrono>
#include <memory>

#include "stage/device.h"

namespace marovelle {

constexpr std::chrono::seconds replyPatience{15};
constexpr std::size_t largestReplyBytes = 1 << 20;

class HttpsNetwork : public Network {
public:
    HttpsNetwork(const Settings& settings, Messages& messages,
                 std::chrono::milliseconds patience = replyPatience)
        : settings_(settings), messages_(messages), patience_(patience) {}

    // Requests that are still under way when this object goes are dropped without a call.
    void post(const std::string& address, const Form& form, std::function<void(Reply)> done) override;

private:
    QNetworkRequest requestTo(const QUrl& url) const;

    const Settings& settings_;
    Messages& messages_;
    std::chrono::milliseconds patience_;
    std::unique_ptr<QNetworkAccessManager> manager_;  // made on first use, as most runs never post
    QObject listener_;                                // goes first, and takes the callbacks with it
};

}  // namespace marovelle
