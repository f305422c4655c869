#pragma once
// The operating system's secure random source, which Qt reads for us.

#include "stage/device.h"

namespace marovelle {

class SystemRandom final : public SecureRandom {
public:
    int between(int first, int last) override;
};

}  // namespace marovelle
