/*
 * Keeps secrets in a map and mirrors them to a JSON file in the data folder. The constructor loads
 * the file, and `write` changes the map and has `save` replace the file. `saved_` carries the
 * result of the last attempt to save. While `unreadable_` is set, the file is neither overwritten
 * nor removed.
 */
#include "platform/file_vault.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace marovelle {

QByteArray encodeSecrets(const Secrets& secrets) {
    QJsonObject object;
    for (const auto& [key, secret] : secrets) {
        object.insert(QString::fromStdString(key), QString::fromStdString(secret));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Secrets> decodeSecrets(const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    Secrets secrets;
    for (const QString& key : object.keys()) {
        // A value that is not a string becomes an empty secret.
        secrets.emplace(key.toStdString(), object[key].toString().toStdString());
    }
    return secrets;
}

FileVault::FileVault(const std::filesystem::path& dataFolder, Messages& messages)
    : path_(QString::fromStdString(dataFolder / "account.json")), messages_(messages) {
    QFile file(path_);
    if (!file.exists()) {
        return;
    }
    const auto secrets = file.open(QIODevice::ReadOnly) ? decodeSecrets(file.readAll()) : std::nullopt;
    if (secrets) {
        secrets_ = *secrets;
    } else {
        // A damaged file moves aside to make room for a new one. The move fails if an earlier
        // `.damaged` file exists, as QFile does not overwrite when renaming. After a move,
        // `fileName` gives the new name, so the message says where the file is now.
        unreadable_ = !file.isOpen() || !file.rename(path_ + ".damaged");
        messages_.report("The account details in " + file.fileName().toStdString() +
                         " cannot be read. The file is kept.");
    }
}

std::optional<std::string> FileVault::read(const std::string& key) {
    const auto found = secrets_.find(key);
    return found == secrets_.end() ? std::nullopt : std::optional(found->second);
}

bool FileVault::write(const std::string& key, const std::string& secret) {
    // An unchanged secret is not written again unless the last save failed, in which case even the
    // same value tries once more.
    if (!saved_ || read(key) != secret) {
        secrets_[key] = secret;
        saved_ = !unreadable_ && save();
    }
    return saved_;
}

bool FileVault::save() const {
    QSaveFile file(path_);
    // QSaveFile writes to a temporary file, and `commit` puts it in place of the old one, so a
    // failure before that leaves the old file whole. The permissions are narrowed before any
    // secret is written.
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
        file.write(encodeSecrets(secrets_)) > 0 && file.commit()) {
        return true;
    }
    messages_.report("The account details could not be saved to " + path_.toStdString() + " (" +
                     file.errorString().toStdString() + ").");
    return false;
}

void FileVault::erase() {
    if (!unreadable_) {
        QFile::remove(path_);
        secrets_.clear();
    }
}

}  // namespace marovelle
