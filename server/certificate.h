#pragma once

#include <filesystem>

namespace marovelle {

// Unless the certificate is already there, makes a key and a self-signed certificate for this machine's
// loopback names. It cannot sign others, so trusting it trusts only this server. Throws if that fails.
void ensureCertificate(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile);

}  // namespace marovelle
