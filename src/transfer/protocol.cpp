#include "transfer/protocol.h"

#include "stage/form.h"

namespace marovelle {
namespace {

const std::string colourPrefix = "0x";
constexpr std::size_t colourDigits = 6;

void post(Clip& owner, const std::string& endpoint, const Form& form,
          std::function<void(Network::Reply)> done) {
    const GameRoot& root = GameRoot::of(owner);
    root.device.network.post("https://" + root.servername.text() + "/tolvenrik/" + endpoint + ".php", form,
                             owner.whileAlive(std::move(done)));
}

std::string textOf(const Form& form, const std::string& name) {
    const std::string* text = findVariable(form, name);
    return text != nullptr ? *text : "";
}

Value integerOf(const std::string& text) {
    return static_cast<std::int32_t>(Value(text).wrapped());
}

LookupReply readLookup(const Network::Reply& body) {
    Form values = decodeForm(body.value_or("")).value_or(Form());
    const Value code = integerOf(textOf(values, "systemResult"));
    if (code == LookupCode::found) {
        return {LookupReply::Outcome::found, std::move(values)};
    }
    return {code == LookupCode::failed ? LookupReply::Outcome::refused : LookupReply::Outcome::broken};
}

}  // namespace

void postRecord(Clip& owner, const std::string& endpoint, const Form& record,
                std::function<void(bool stored)> done) {
    post(owner, endpoint, record,
         [done = std::move(done)](const Network::Reply& body) { done(body.has_value()); });
}

void lookUp(Clip& owner, const std::string& endpoint, Form key, std::function<void(LookupReply)> done) {
    key.insert(key.begin(), {"systemCall", "checkLogin"});
    post(owner, endpoint, key,
         [done = std::move(done)](const Network::Reply& body) { done(readLookup(body)); });
}

std::string toWire(const Value& value, AttributeKind kind) {
    return value.text().erase(0, kind == AttributeKind::colour ? colourPrefix.size() : 0);
}

Value fromWire(const Form& reply, const std::string& name, AttributeKind kind) {
    const std::string text = textOf(reply, "x" + name);
    if (kind == AttributeKind::colour) {
        const bool sound = text.size() == colourDigits &&
                           text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
        return sound ? Value(colourPrefix + text) : Value();
    }
    return kind == AttributeKind::integer ? integerOf(text) : Value(text);
}

}  // namespace marovelle
