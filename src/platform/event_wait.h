#pragma once
// Waiting for something that Qt's event loop brings about. Never use it inside one of the game's events.

#include <chrono>
#include <functional>

namespace marovelle {

// False if patience ran out first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience);

}  // namespace marovelle
