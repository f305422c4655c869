#pragma once
// The words of one line of a script, taken from the left as its step needs them. A word that is missing or
// of the wrong kind throws `StepFailure`.

#include <deque>
#include <string>

#include "state/value.h"

namespace marovelle {

// A value as a script would write it: a number, a quoted text or `unset`.
std::string spelled(const Value& value);

class Words {
public:
    explicit Words(std::string_view line);

    bool empty() const { return words_.empty(); }
    bool nextIsNumber() const;

    // Takes the next word only if it is this one.
    bool skip(std::string_view word);

    // Any word, quoted or not. `what` names it if it is missing.
    std::string word(const std::string& what);
    std::string text();
    double number();
    int count();
    Value value();

    // The line must have no more.
    void end() const;

private:
    struct Word {
        std::string text;
        bool quoted = false;
    };

    [[noreturn]] void refuse(const std::string& wanted) const;

    std::deque<Word> words_;
};

}  // namespace marovelle
