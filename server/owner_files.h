#pragma once
// The files of the server's folder: read once each, whole, before anything is looked into; written beside
// and moved in place; and, where the server's user may not read or write them, or a link leads nowhere, one
// message that says all that is needed at once.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pem.h"

namespace marovelle {

constexpr mode_t publicMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

// What the remedy for a certificate or key that the server may have made ends with.
constexpr std::string_view ifTheServerMadeIt =
    " If the server made it, remove it and start the server again: it makes it anew.";

// `word` as a shell takes it whole.
std::string forShell(const std::string& word);

// "a, b, c", or with `last` before the last, as in "a, b and c".
std::string listed(const std::vector<std::string>& names, const std::string& last = ", ");

// What the files of a server's folder hold, each read whole; nothing for one that is not there.
struct Folder {
    std::optional<std::string> key;
    std::optional<std::string> authority;
    std::optional<std::string> authorityKey;
    std::optional<std::string> certificate;
};

// Reads them all before any is looked into, so that the start that stops for those that cannot be read tells
// them all at once; a file that is a link is read where it leads. Throws, having changed nothing, for files
// that the server's user may not read, for a folder that it may not write in, and for a link that leads
// nowhere, which is never replaced.
Folder readFolder(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile);

// Throws, having changed nothing, if one of `files`, which the start is about to write for `why`, is a link:
// a link is its owner's, and the server never replaces one nor writes through it.
void refuseLinks(const std::vector<std::filesystem::path>& files, const std::string& why);

// Writes beside the file and then moves it in place, so that a crash leaves the old file or the new one.
// The file gets `mode` whatever it had before.
void writeFile(const std::filesystem::path& file, const std::string& content, mode_t mode);
void writeKey(const std::filesystem::path& file, EVP_PKEY* key);

// Writes `content`, what `file` held, to the first free name beside it, FILE.old-N, and gives that name.
std::filesystem::path keepCopy(const std::filesystem::path& file, const std::string& content, mode_t mode);

// The certificates in `text`, what `file` holds: none when it is not there. Throws, having changed nothing,
// when it cannot be read whole; a certificate cut short is never taken for none.
std::vector<Owned<X509>> readCertificates(const std::filesystem::path& file,
                                          const std::optional<std::string>& text, std::string_view remedy);

// The key that `text`, read from `file`, holds; none when it holds none whole. Throws for one that needs a
// passphrase.
Owned<EVP_PKEY> keyIn(const std::filesystem::path& file, const std::string& text);

// The key in `text`, what `file` holds, or none when it is not there. Throws, having changed nothing, for one
// that cannot be read whole, and for one that needs a passphrase.
Owned<EVP_PKEY> readKey(const std::filesystem::path& file, const std::optional<std::string>& text,
                        std::string_view remedy);

}  // namespace marovelle
