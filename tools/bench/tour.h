#pragma once
// A walk through every screen, panel and picker page, as replay steps from the home screen.

#include <string>
#include <vector>

namespace marovelle {

std::vector<std::string> tourSteps();

}  // namespace marovelle
