/*
 * Sends the game's forms to the transfer server and turns what comes back into a WriteReply or a
 * LookupReply. postRecord and lookUp both go through post, which ties the answer to the life of
 * the owner. Failures pass through reportFailure, which tells the player in full and returns a
 * short line for the dialog. toWire and fromWire are a pair: the first shapes a value for the
 * form, the second reads it back out of a reply.
 */
#include "transfer/protocol.h"

#include <algorithm>
#include <cmath>

#include "stage/form.h"
#include "stage/text.h"
#include "stage/text_field.h"
#include "transfer/record_names.h"

namespace marovelle {
namespace {

const std::string colourPrefix = "0x";
constexpr std::size_t colourDigits = 6;

void post(Clip& owner, const std::string& endpoint, const Form& form,
          std::function<void(Network::Reply)> done) {
    const GameRoot& root = GameRoot::of(owner);
    // whileAlive wraps the handler, so it is not run when the owner has gone before the reply.
    root.device.network.post("https://" + root.servername.text() + "/tolvenrik/" + endpoint + ".php", form,
                             owner.whileAlive(std::move(done)));
}

// The host of `servername`, without its port or brackets.
std::string hostOf(const std::string& server) {
    // A bracketed name has colons of its own, so it ends at the bracket: "[a:b]:8443" gives "a:b",
    // and "host:8443" gives "host".
    if (server.starts_with('[')) {
        return server.substr(1, server.find(']') - 1);
    }
    return server.substr(0, server.find(':'));
}

// `servername` with the port that a request goes to when it names none.
std::string withPort(const std::string& server) {
    // The search for a port starts at the closing bracket, to pass over the colons inside: "[a:b]"
    // becomes "[a:b]:443", while "host:8443" stays as it is. A name whose bracket is not closed is
    // left alone.
    const std::size_t hostEnd = server.starts_with('[') ? server.find(']') : 0;
    return hostEnd == std::string::npos || server.find(':', hostEnd) != std::string::npos ? server
                                                                                          : server + ":443";
}

// What the player's servername said, if it could not be read and the game went to its default instead.
std::optional<Settings::Rejected> unreadServer(const GameRoot& root) {
    const Settings& settings = root.device.settings;
    // The rejection counts only while the game uses the very name that the settings give; with
    // another one in use it would explain nothing.
    return root.servername.text() == settings.text("servername") ? settings.rejected("servername")
                                                                 : std::nullopt;
}

// Whether the same request may go through another time, rather than only after a change of settings.
bool laterMayWork(const GameRoot& root, const Network::Failure& failure) {
    using Kind = Network::Failure::Kind;
    // A bad certificate or an unreadable servername gives the same result at each attempt, so
    // those are ruled out.
    return failure.kind != Kind::untrusted && failure.kind != Kind::misnamed && !unreadServer(root);
}

// Shows the whole reason on the banner and the console, and gives a short one for the dialog. When the
// player's servername could not be read, and the game went to its default instead, that comes first.
std::string reportFailure(GameRoot& root, const std::string& task, const Network::Failure& failure) {
    const std::string server = withPort(root.servername.text());
    // Returns before the switch, because a failure at a server the player did not choose is best
    // explained by the name that was not read.
    if (const auto unread = unreadServer(root)) {
        root.device.messages.report(task + " servername could not be read, so the game tried " + server +
                                    " instead. " + failure.reason + " " + unread->told);
        return "servername could not be read, so " + server + " was tried.";
    }
    root.device.messages.report(task + " " + failure.reason);
    switch (failure.kind) {
        case Network::Failure::Kind::unreachable:
            return "No answer from " + server + ".";
        case Network::Failure::Kind::untrusted:
            return "The certificate of the server at " + server + " is not trusted.";
        case Network::Failure::Kind::misnamed:
            return "The server's certificate does not name " + hostOf(server) + ".";
        case Network::Failure::Kind::busy:
            return "The server is busy.";
        case Network::Failure::Kind::refused:
            // Also reached from reportUnreadable, which passes this kind: the banner then says
            // that the reply cannot be read, and the dialog gets the general line below.
            break;
    }
    return "The server refused the request.";
}

std::string textOf(const Form& form, const std::string& name) {
    const std::string* text = findVariable(form, name);
    return text != nullptr ? *text : "";
}

// Cut toward 0, and held within 32 bits rather than wrapped, so that a count too big to travel stays big.
std::int32_t wholeNumberOf(const Value& value) {
    using Limits = std::numeric_limits<std::int32_t>;
    const double number = value.number();
    // NaN is caught first and the range is clamped before the cast, as converting either to an int
    // is undefined. So -2.7 gives -2, and 3000000000 gives 2147483647.
    return std::isnan(number) ? 0
                              : static_cast<std::int32_t>(
                                    std::clamp<double>(std::trunc(number), Limits::min(), Limits::max()));
}

Value integerOf(const std::string& text) {
    // Takes the number as wrapped() gives it, where wholeNumberOf clamps.
    return static_cast<std::int32_t>(Value(text).wrapped());
}

LookupReply readLookup(GameRoot& root, const std::string& task, const Network::Reply& reply) {
    // Leaves the outcome at its default, broken, and gives the reason with it.
    if (!reply.body) {
        return {.why = reportFailure(root, task, reply.failure)};
    }
    // A body that cannot be decoded counts as an empty form. Its systemResult is then missing and
    // matches neither code below, so it ends as an unreadable reply.
    Form values = decodeForm(*reply.body).value_or(Form());
    const Value code = integerOf(textOf(values, "systemResult"));
    if (code == LookupCode::found) {
        return {LookupReply::Outcome::found, std::move(values)};
    }
    if (code == LookupCode::failed) {
        // A refusal is a proper answer, so nothing goes to the banner and `why` stays empty.
        return {LookupReply::Outcome::refused};
    }
    return {.why = reportUnreadable(root, task)};
}

}  // namespace

void postRecord(Clip& owner, const std::string& endpoint, const std::string& task, const Form& record,
                std::function<void(WriteReply)> done) {
    post(owner, endpoint, record,
         [&root = GameRoot::of(owner), task, done = std::move(done)](const Network::Reply& reply) {
             // Any reply with a body counts as stored; what the body says is not looked at.
             done(reply.body ? WriteReply{true}
                             : WriteReply{false, reportFailure(root, task, reply.failure),
                                          laterMayWork(root, reply.failure)});
         });
}

void lookUp(Clip& owner, const std::string& endpoint, const std::string& task, Form key,
            std::function<void(LookupReply)> done) {
    // Put before the caller's own fields, in a copy of the form that belongs to this call.
    key.insert(key.begin(), {"systemCall", "checkLogin"});
    post(owner, endpoint, key,
         [&root = GameRoot::of(owner), task, done = std::move(done)](const Network::Reply& reply) {
             done(readLookup(root, task, reply));
         });
}

std::string reportUnreadable(GameRoot& root, const std::string& task) {
    return reportFailure(
        root, task,
        {Network::Failure::Kind::refused,
         "The reply of the server at " + withPort(root.servername.text()) + " cannot be read."});
}

std::string toWire(const Value& value, AttributeKind kind) {
    switch (kind) {
        case AttributeKind::integer:
            return std::to_string(wholeNumberOf(value));
        case AttributeKind::colour:
            // Value writes a colour with its prefix, so "0xFF8800" travels as "FF8800"; fromWire
            // puts the prefix back.
            return Value(value.colour()).text().erase(0, colourPrefix.size());
        case AttributeKind::text:
            break;
    }
    // Filtered first and cut afterwards, so characters that the filter drops do not use up any of
    // the 40 units.
    return left16(InputRules{}.filtered(value.text()), longestTravellingValue);
}

Value fromWire(const Form& reply, const std::string& name, AttributeKind kind) {
    const std::string text = textOf(reply, "x" + name);
    if (kind == AttributeKind::colour) {
        // Both tests are needed: "FF88" has sound digits but the wrong length, and "GG8800" the
        // right length but not the digits. Each comes back as an unset Value, as does a missing
        // field.
        const bool sound = text.size() == colourDigits &&
                           text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
        return sound ? Value(colourPrefix + text) : Value();
    }
    return kind == AttributeKind::integer ? integerOf(text) : Value(text);
}

}  // namespace marovelle
