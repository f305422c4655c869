#include "replay/words.h"

#include <sstream>

#include "replay/failure.h"
#include "stage/text.h"

namespace marovelle {
namespace {

// Takes a quoted text off the front of `rest`.
std::string takeQuoted(std::string_view& rest) {
    std::string text;
    for (std::size_t at = 1; at < rest.size(); ++at) {
        if (rest[at] == '"') {
            rest.remove_prefix(at + 1);
            return text;
        }
        const char escaped = rest[at] == '\\' && at + 1 < rest.size() ? rest[at + 1] : '\0';
        if (escaped == '"' || escaped == '\\' || escaped == 'n') {
            text += escaped == 'n' ? '\n' : escaped;
            ++at;
        } else {
            text += rest[at];
        }
    }
    throw StepFailure("a closing quote", "the end of the line");
}

}  // namespace

std::string spelled(const Value& value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

Words::Words(std::string_view line) {
    for (line = trimmed(line); !line.empty() && line.front() != '#'; line = trimmed(line)) {
        if (line.front() == '"') {
            words_.push_back({takeQuoted(line), true});
        } else {
            words_.push_back({std::string(line.substr(0, line.find_first_of(" \t#")))});
            line.remove_prefix(words_.back().text.size());
        }
    }
}

void Words::refuse(const std::string& wanted) const {
    if (empty()) {
        throw StepFailure(wanted, "the end of the line");
    }
    throw StepFailure(wanted, words_.front().quoted ? spelled(words_.front().text) : words_.front().text);
}

bool Words::nextIsNumber() const {
    return !empty() && !words_.front().quoted && parseNumber(words_.front().text);
}

bool Words::skip(std::string_view word) {
    const bool found = !empty() && !words_.front().quoted && words_.front().text == word;
    if (found) {
        words_.pop_front();
    }
    return found;
}

std::string Words::word(const std::string& what) {
    if (empty()) {
        refuse(what);
    }
    std::string text = std::move(words_.front().text);
    words_.pop_front();
    return text;
}

std::string Words::text() {
    if (empty() || !words_.front().quoted) {
        refuse("a quoted text");
    }
    return word({});
}

double Words::number() {
    if (!nextIsNumber()) {
        refuse("a number");
    }
    return *parseNumber(word({}));
}

int Words::count() {
    if (!nextIsNumber() || parseInt(words_.front().text).value_or(-1) < 0) {
        refuse("a whole number of 0 or more");
    }
    return *parseInt(word({}));
}

Value Words::value() {
    if (skip("unset")) {
        return {};
    }
    if (nextIsNumber()) {
        return number();
    }
    if (empty() || !words_.front().quoted) {
        refuse("a number or a quoted text");
    }
    return text();
}

void Words::end() const {
    if (!empty()) {
        refuse("the end of the line");
    }
}

}  // namespace marovelle
