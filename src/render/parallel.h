#pragma once

#include <functional>

namespace marovelle {

// Calls `work` with 0 to count - 1, on as many cores as this program may use, the caller's among them. The
// threads are made once and wait between calls.
void inParallel(int count, const std::function<void(int)>& work);

// How many cores `inParallel` has to work on.
int parallelCores();

}  // namespace marovelle
