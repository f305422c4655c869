#pragma once
// Writes each different message once to the standard error stream.

#include <set>
#include <string>

#include "stage/device.h"

namespace marovelle {

class ConsoleMessages : public Messages {
public:
    void report(const std::string& message) final;
    bool any() const { return !given_.empty(); }
    const std::set<std::string>& given() const { return given_; }

protected:
    // Called once for each different message.
    virtual void announce(const std::string& message);

private:
    std::set<std::string> given_;
};

}  // namespace marovelle
