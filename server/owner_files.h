#pragma once
// The files of the server's folder: read once each, whole, before anything is looked into; written, all of
// them, beside their places before any is moved in; and, where the server's user may not read or write them,
// or a link leads nowhere, one message that says all that is needed at once.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pem.h"
#include "stage/text.h"

namespace marovelle {

constexpr mode_t publicMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

// What the remedy for a certificate or key that the server may have made ends with.
constexpr std::string_view ifTheServerMadeIt =
    " If the server made it, remove it and start the server again: it makes it anew.";

// `word` as a shell takes it whole.
std::string forShell(const std::string& word);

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

// A file that the start is to write in its place, with `mode` whatever it had before. `was` is what stood in
// its place as the folder was read, which alone it replaces; nothing where nothing stood there, and nothing
// may when it is moved in.
struct Write {
    std::filesystem::path file;
    std::string content;
    mode_t mode = publicMode;
    std::optional<std::string> was;
    // What makes the file in place of `content`, given the empty file beside its place, as a database is
    // made by its library: what failed, in its words, or nothing.
    std::function<std::string(const std::filesystem::path&)> make = {};
};

// The first free name beside `file` for a copy of it, FILE.old-N: one that nothing holds, not even a link
// that leads nowhere.
std::filesystem::path copyNameBeside(const std::filesystem::path& file);

// A file written whole beside its place, as FILE.new, by this start.
struct StagedFile {
    Write write;
    std::filesystem::path partial;
    dev_t device = 0;
    ino_t inode = 0;
    bool moved = false;
    // Where what stood in its place waits, once it is moved in over it, to go once all are in or to come
    // back.
    std::optional<std::filesystem::path> gone;
};

// The files of a plan written beside their places. Those never moved in are removed as it goes, if they
// are still the ones that this start made.
struct Staged {
    Staged() = default;
    Staged(const Staged&) = delete;
    Staged(Staged&&) = default;
    Staged& operator=(const Staged&) = delete;
    Staged& operator=(Staged&&) = delete;
    ~Staged();
    std::vector<StagedFile> files;
};

// Writes each file beside its place, as FILE.new, under a name that nothing held: whatever stands there is
// never written through, cut short or removed, and the start stops, saying which. Throws, having removed
// what it wrote and changed nothing else, when one cannot be written whole.
Staged writeBeside(const std::vector<Write>& writes);

// Moves each file in place, once all are written, keeping a journal of each step done with its undo. Where
// the folder's volume cannot swap two names, what a file replaces is first kept under a name of its own, and
// such replaces come last, once all the others stand. Throws, having undone every step in reverse, when one
// cannot be moved in, as when a link came to stand in its place; it says that nothing was changed only where
// every place holds what it held before its first move, and else what it could not put back, with the
// commands that do. Gives a line for the owner for what was replaced and could not be removed once all were
// in, or nothing.
std::string moveIn(Staged& staged);

// For tests: a step of moving files in, and the error that it meets, as EINVAL where a volume takes no
// flags of renameat2; 0 for none.
enum class MoveStep { noReplace, exchange, rename, link, unlink };
inline int (*moveFault)(MoveStep step, const std::filesystem::path& to) = nullptr;

// The folder held by this start alone while it reads and writes there, so that two starts never make it at
// once: one that finds it held waits for the other as long as `patience`, and then throws, having changed
// nothing. Nothing is made for it, and where the folder's volume keeps no such holds, none is taken.
class FolderHold {
public:
    FolderHold(const std::filesystem::path& folder, std::chrono::milliseconds patience);
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;
    ~FolderHold();

private:
    int file_ = -1;
};

// For tests: the error that writing `file` meets, as on a full disk; 0 for none.
inline int (*writeFault)(const std::filesystem::path& file) = nullptr;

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
