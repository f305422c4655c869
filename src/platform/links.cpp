#include "platform/links.h"

#include <QUrl>

namespace marovelle {

bool isWebAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

bool isHost(const std::string& text) {
    return text.find_first_of("/?#@") == std::string::npos && isWebAddress("https://" + text);
}

}  // namespace marovelle
