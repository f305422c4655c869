/*
 * Keeps the secrets in a map in memory and mirrors the whole map to a single keyring entry. The
 * constructor fills the map before it returns; `read` then answers from memory, and `write` starts
 * a background job when a value changes. A failed load or job calls `useFile`, after which reads
 * and writes go to the file for as long as the object lives.
 */
#include "platform/keyring_vault.h"

#include <qt6keychain/keychain.h>

#include "platform/event_wait.h"

namespace marovelle {
namespace {

constexpr const char* service = "Marovelle";

// Long enough for the player to unlock the keyring when it asks.
constexpr std::chrono::seconds readPatience{60};
constexpr std::chrono::seconds writePatience{5};

}  // namespace

KeyringVault::KeyringVault(const std::filesystem::path& dataFolder, Messages& messages)
    : entry_(QString::fromStdString("Account of " + dataFolder.string())),
      messages_(messages),
      file_(dataFolder, messages) {
    if (!load()) {
        useFile();
    } else if (!file_.secrets().empty()) {
        // A run that could not reach the keyring made up secrets of its own, so the keyring's come first.
        secrets_.insert(file_.secrets().begin(), file_.secrets().end());
        store();
    }
}

KeyringVault::~KeyringVault() {
    waitUntil([&] { return writesUnderWay_ == 0; }, writePatience);
}

bool KeyringVault::load() {
    auto* job = new QKeychain::ReadPasswordJob(service, &jobs_);
    job->setKey(entry_);
    std::optional<bool> reached;
    // Goes before `reached` when the scope ends and cuts the connection, so an answer that comes
    // after the wait has run out cannot touch a dead local.
    const QObject waiting;
    QObject::connect(job, &QKeychain::Job::finished, &waiting, [&] {
        // A missing entry means that the keyring works but holds nothing yet, as on a first run.
        reached = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        secrets_ = decodeSecrets(job->textData().toUtf8()).value_or(Secrets());
    });
    job->start();
    return waitUntil([&] { return reached.has_value(); }, readPatience) && *reached;
}

void KeyringVault::store() {
    auto* job = new QKeychain::WritePasswordJob(service, &jobs_);
    job->setKey(entry_);
    job->setTextData(QString::fromUtf8(encodeSecrets(secrets_)));
    QObject::connect(job, &QKeychain::Job::finished, &jobs_, [this, job] {
        --writesUnderWay_;
        if (job->error() != QKeychain::NoError) {
            useFile();
        } else if (!usingFile_) {
            // The file goes only once the keyring has taken the secrets, and not if another job
            // has failed meanwhile and made the file the live copy.
            file_.erase();
        }
    });
    ++writesUnderWay_;
    job->start();
}

void KeyringVault::useFile() {
    usingFile_ = true;
    messages_.report("No keyring can be reached, so your account details are kept in a private file.");
    for (const auto& [key, secret] : secrets_) {
        file_.write(key, secret);
    }
}

std::optional<std::string> KeyringVault::read(const std::string& key) {
    if (usingFile_) {
        return file_.read(key);
    }
    const auto found = secrets_.find(key);
    return found == secrets_.end() ? std::nullopt : std::optional(found->second);
}

bool KeyringVault::write(const std::string& key, const std::string& secret) {
    const bool changed = read(key) != secret;
    // Kept current in file mode too: a second job that fails late runs `useFile` again, which
    // would otherwise put old values back over newer ones.
    secrets_[key] = secret;
    if (usingFile_) {
        return file_.write(key, secret);
    }
    if (changed) {
        store();
    }
    return true;
}

}  // namespace marovelle
