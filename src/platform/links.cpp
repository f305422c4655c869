#include "platform/links.h"

#include <QHostAddress>
#include <QUrl>

namespace marovelle {

bool isWebAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

bool isHost(const std::string& text) {
    return text.find_first_of("/?#@") == std::string::npos && isWebAddress("https://" + text);
}

bool isIpv6Address(const std::string& text) {
    const QHostAddress address(QString::fromStdString(text));
    return address.protocol() == QAbstractSocket::IPv6Protocol;
}

}  // namespace marovelle
