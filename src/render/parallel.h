#pragma once

#include <functional>

namespace marovelle {

// Calls `work` with 0 to count - 1, on as many cores as are free.
void inParallel(int count, const std::function<void(int)>& work);

}  // namespace marovelle
