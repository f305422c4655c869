#pragma once
// Faults of layout that a machine can see: buttons that are hard to press, and text that cannot be read.

#include <string>
#include <vector>

namespace marovelle {

class Stage;

// One sentence for each fault on the stage as it stands.
std::vector<std::string> audit(Stage& stage);

}  // namespace marovelle
