#pragma once
// How the game talks to the transfer server: two writes, which only succeed or fail, and two lookups, which
// answer with a result code and values. Nothing is kept between requests.

#include <functional>

#include "state/game_root.h"

namespace marovelle {

// Account numbers and character codes alike.
constexpr int codeDigits = 9;
constexpr int lowestCode = 100'000'000;
constexpr int highestCode = 999'999'999;

// What the server answers as `systemResult`, and `datatext` keeps.
enum class LookupCode { found = 2, failed = 3 };

struct LookupReply {
    enum class Outcome {
        found,
        refused,  // the server knows no such number, or the password is wrong
        broken,   // no answer, or none that makes sense
    };

    Outcome outcome = Outcome::broken;
    Form values = {};
    std::string why = {};  // a line for the dialog, when it is broken

    LookupCode code() const { return outcome == Outcome::found ? LookupCode::found : LookupCode::failed; }
};

struct WriteReply {
    bool stored = false;
    std::string why = {};      // a line for the dialog, when it is not stored
    bool laterMayWork = true;  // false where only a change of settings can help, as for an untrusted server
};

// Each answers once, later, and not at all if `owner` has left the stage by then. A request that comes to
// nothing is also told on the banner and the console: `task` says what failed, and the reason follows.
void postRecord(Clip& owner, const std::string& endpoint, const std::string& task, const Form& record,
                std::function<void(WriteReply)> done);
void lookUp(Clip& owner, const std::string& endpoint, const std::string& task, Form key,
            std::function<void(LookupReply)> done);

// For a lookup whose reply came whole but could not be used: tells the player, and gives the dialog's line.
std::string reportUnreadable(GameRoot& root, const std::string& task);

// A value as it is posted, in the shape that the server takes for its kind and as the game reads it, so
// that what comes back is what the game would have used: a number as the whole number that it holds, within
// 32 bits, and 0 if it holds none; a colour as the six digits of the colour that it paints, without its
// "0x"; a text as a box would keep it, within the longest value that travels.
std::string toWire(const Value& value, AttributeKind kind);

// The value that was posted as `name`, out of a lookup's reply. A missing text is empty, a number is cut to
// a 32-bit integer and is 0 if unreadable, and a colour that is not six hexadecimal digits is unset.
Value fromWire(const Form& reply, const std::string& name, AttributeKind kind);

}  // namespace marovelle
