#pragma once
// A vault that gives and takes nothing. It stands in for the real one in a run whose saved game could not be
// read, so that the new account of that run cannot replace the secrets of the real one.

#include "stage/device.h"

namespace marovelle {

class SealedVault : public Vault {
public:
    std::optional<std::string> read(const std::string& /*key*/) override { return std::nullopt; }
    bool write(const std::string& /*key*/, const std::string& /*secret*/) override { return false; }
};

}  // namespace marovelle
