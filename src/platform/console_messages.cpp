/*
 * Filters repeated messages through a set, which records each one before `announce` runs, so a
 * repeat ends in `report`.
 */
#include "platform/console_messages.h"

#include <iostream>

namespace marovelle {

void ConsoleMessages::report(const std::string& message) {
    if (given_.insert(message).second) {
        announce(message);
    }
}

void ConsoleMessages::announce(const std::string& message) {
    std::cerr << "marovelle: " << message << '\n';
}

}  // namespace marovelle
