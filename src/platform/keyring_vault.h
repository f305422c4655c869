#pragma once
// Secrets in the system's keyring, as one entry for each data folder. The entry is read once at the start and
// written in the background, so no frame waits for it. Where there is no keyring, a `FileVault` serves.

#include <QObject>

#include "platform/file_vault.h"

namespace marovelle {

class KeyringVault : public Vault {
public:
    KeyringVault(const std::filesystem::path& dataFolder, Messages& messages);

    // Waits for the writes that are under way.
    ~KeyringVault() override;

    std::optional<std::string> read(const std::string& key) override;
    bool write(const std::string& key, const std::string& secret) override;

private:
    bool load();
    void store();
    void useFile();

    QString entry_;
    Messages& messages_;
    FileVault file_;
    Secrets secrets_;
    bool usingFile_ = false;
    int writesUnderWay_ = 0;
    QObject jobs_;
};

}  // namespace marovelle
