/*
 * Parses a request's head into a Head, and composes a reply's text from a status and a body.
 * Parsing takes the request line first, then one header at a time, lowering its name and trimming
 * its value before comparing; headers with other names are passed over. Fields are filled as they
 * are met and `sound` comes last, so a Head that is not sound may still hold a method, a path or a
 * length.
 */
#include "http_head.h"

#include <cctype>
#include <charconv>
#include <map>

namespace marovelle {
namespace {

std::string lowered(std::string text) {
    for (char& letter : text) {
        // The cast to unsigned char matters: tolower is undefined for a negative char, as a byte
        // above 127 can be.
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    }
    return text;
}

std::string trimmed(std::string_view text) {
    const auto start = text.find_first_not_of(" \t");
    const auto end = text.find_last_not_of(" \t");
    return start == std::string_view::npos ? "" : std::string(text.substr(start, end - start + 1));
}

const char* reason(int status) {
    static const std::map<int, const char*> reasons{
        {100, "Continue"},
        {200, "OK"},
        {400, "Bad Request"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {411, "Length Required"},
        {413, "Content Too Large"},
        {415, "Unsupported Media Type"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {503, "Service Unavailable"},
    };
    const auto found = reasons.find(status);
    return found != reasons.end() ? found->second : "Status";
}

}  // namespace

std::string replyText(int status, const std::string& body, std::chrono::milliseconds retryAfter) {
    // Rounds up, so that nobody is asked back too early: 1500 ms gives 2.
    const std::string retry =
        status == 503 && retryAfter.count() > 0
            ? "\r\nRetry-After: " +
                  std::to_string(std::chrono::ceil<std::chrono::seconds>(retryAfter).count())
            : "";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + retry +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

Head headOf(std::string_view text) {
    Head head;
    std::size_t lineEnd = text.find("\r\n");
    const std::string_view first = text.substr(0, lineEnd);
    const std::size_t space = first.find(' ');
    const std::size_t secondSpace = first.rfind(' ');
    // Two separate spaces are needed: "POST /a" has one, which both searches find.
    if (space == std::string_view::npos || secondSpace == space ||
        !first.substr(secondSpace + 1).starts_with("HTTP/1.")) {
        return head;
    }
    head.method = first.substr(0, space);
    const std::string_view target = first.substr(space + 1, secondSpace - space - 1);
    head.path = target.substr(0, target.find('?'));
    // Ends after the last line, whether or not a line break follows it.
    while (lineEnd != std::string_view::npos && lineEnd + 2 < text.size()) {
        const std::size_t start = lineEnd + 2;
        lineEnd = text.find("\r\n", start);
        // On the last line `lineEnd` may be npos; the count is then huge, and substr cuts it to
        // what is left.
        const std::string_view line = text.substr(start, lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return head;
        }
        const std::string name = lowered(std::string(line.substr(0, colon)));
        const std::string value = trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            std::size_t length = 0;
            const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), length);
            // Refuses "12a", where parsing stops early, "-1", a number too large for size_t, and a
            // second length that differs from the first; the same length repeated passes.
            if (failure != std::errc() || end != value.data() + value.size() || value.empty() ||
                (head.length && *head.length != length)) {
                return head;
            }
            head.length = length;
        } else if (name == "content-type") {
            head.contentType = value;
        } else if (name == "transfer-encoding") {
            head.chunked = true;
        } else if (name == "expect") {
            head.expectsContinue = lowered(value) == "100-continue";
        } else if (name == "x-forwarded-for") {
            // Without a comma, npos + 1 wraps to 0 and the whole value is taken; "a, b" gives "b".
            // A later header replaces an earlier one.
            head.forwarded = trimmed(std::string_view(value).substr(value.rfind(',') + 1));
        }
    }
    head.sound = true;
    return head;
}

}  // namespace marovelle
