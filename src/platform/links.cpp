/*
 * Tells what kind of address a text is, leaving the parsing to Qt and adding checks around it.
 * `isHost` puts a scheme in front and hands the rest to `isWebAddress`. `plainIpv4` first reads
 * four decimal parts itself, and only if that fails asks what the URL parser makes of the host.
 */
#include "platform/links.h"

#include <QHostAddress>
#include <QUrl>
#include <algorithm>
#include <ranges>

namespace marovelle {

bool isWebAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

bool isHost(const std::string& text) {
    // With the scheme in front, a path, query, fragment or user name would make a valid address
    // too, so their marks are ruled out first.
    return text.find_first_of("/?#@") == std::string::npos && isWebAddress("https://" + text);
}

bool isIpv6Address(const std::string& text) {
    const QHostAddress address(QString::fromStdString(text));
    return address.protocol() == QAbstractSocket::IPv6Protocol;
}

std::optional<std::string> plainIpv4(const std::string& host) {
    // Four decimal numbers, which the player surely meant in decimal, whatever leading zeros they have.
    std::string decimal;
    int parts = 0;
    for (const auto part : std::views::split(host, '.')) {
        const std::string digits(part.begin(), part.end());
        const bool number = !digits.empty() && digits.size() <= 3 &&
                            std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
        if (!number || std::stoi(digits) > 255) {
            // A count that cannot be four: without it "1.2.3.4.x" would stop after four good parts
            // and be taken for 1.2.3.4.
            parts = -1;
            break;
        }
        decimal += (parts++ == 0 ? "" : ".") + std::to_string(std::stoi(digits));
    }
    if (parts == 4) {
        return decimal == host ? std::nullopt : std::optional(decimal);
    }
    // Any other form that the network still takes for an address.
    const QString dialled = QUrl("https://" + QString::fromStdString(host), QUrl::StrictMode).host();
    const bool ipv4 = QHostAddress(dialled).protocol() == QAbstractSocket::IPv4Protocol;
    return ipv4 && dialled.compare(QString::fromStdString(host), Qt::CaseInsensitive) != 0
               ? std::optional(dialled.toStdString())
               : std::nullopt;
}

}  // namespace marovelle
