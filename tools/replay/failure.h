#pragma once
// How a step of a script says that it did not get what it wanted.

#include <stdexcept>
#include <string>

namespace marovelle {

struct StepFailure : std::runtime_error {
    using std::runtime_error::runtime_error;

    StepFailure(const std::string& expected, const std::string& found)
        : std::runtime_error("expected " + expected + ", found " + found) {}
};

}  // namespace marovelle
