#pragma once
// The little of HTTP/1.1 that the server speaks: what a request's head says, and a reply's text.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace marovelle {

// What the head of a request says, as far as this server needs it.
struct Head {
    bool sound = false;
    std::string method;
    std::string path;
    std::string contentType;
    std::optional<std::size_t> length;
    bool chunked = false;
    bool expectsContinue = false;
    // The last address in the last X-Forwarded-For, where a proxy puts its client's.
    std::optional<std::string> forwarded;
};

// The head's text, up to the end of its last line and without the empty line after it.
Head headOf(std::string_view text);

// A whole reply, after which the connection closes. A busy one (503) names when to try again, in whole
// seconds from now, where `retryAfter` is more than none.
std::string replyText(int status, const std::string& body, std::chrono::milliseconds retryAfter = {});

}  // namespace marovelle
