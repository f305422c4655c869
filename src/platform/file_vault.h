#pragma once
// Secrets in a file that only its owner can read, for machines without a keyring.

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <map>

#include "stage/device.h"

namespace marovelle {

using Secrets = std::map<std::string, std::string>;

// The one form in which secrets are kept, in a file or in the keyring. Damaged bytes decode to nothing.
QByteArray encodeSecrets(const Secrets& secrets);
std::optional<Secrets> decodeSecrets(const QByteArray& bytes);

class FileVault : public Vault {
public:
    FileVault(const std::filesystem::path& dataFolder, Messages& messages);

    std::optional<std::string> read(const std::string& key) override;
    bool write(const std::string& key, const std::string& secret) override;

    const Secrets& secrets() const { return secrets_; }

    // Deletes the file, once its secrets are safe somewhere better.
    void erase();

private:
    bool save() const;

    QString path_;
    Messages& messages_;
    Secrets secrets_;
    bool saved_ = true;
    bool unreadable_ = false;
};

}  // namespace marovelle
