#include "owner_files.h"

#include <fcntl.h>
#include <grp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace marovelle {
namespace {

// Given to OpenSSL as it reads a key, in place of its asking on the terminal: the server starts by itself,
// and a key that needs a passphrase is left for its owner to write without one.
int refusePassphrase(char* /*text*/, int /*size*/, int /*writing*/, void* asked) {
    *static_cast<bool*>(asked) = true;
    return -1;
}

std::string userName(uid_t user) {
    const passwd* entry = getpwuid(user);
    return entry != nullptr ? entry->pw_name : std::to_string(user);
}

std::string groupName(gid_t group) {
    const struct group* entry = getgrgid(group);
    return entry != nullptr ? entry->gr_name : std::to_string(group);
}

// A file that is there and that the server cannot read, and what its remedy ends with.
struct Unread {
    std::filesystem::path file;
    int error = 0;
    std::optional<struct stat> about;  // whose it is, when the server's user may not open it
    std::string_view remedy;
    std::optional<std::filesystem::path> leadsTo;  // where a link that leads nowhere leads
    std::string kind;                              // what it is, when it is there and no plain file
};

// What a thing that is no plain file is, as in "a named pipe"; empty for a plain file.
std::string kindOf(mode_t mode) {
    return S_ISREG(mode)    ? ""
           : S_ISDIR(mode)  ? "a folder"
           : S_ISFIFO(mode) ? "a named pipe"
           : S_ISSOCK(mode) ? "a socket"
           : S_ISLNK(mode)  ? "a link"
                            : "a device";
}

// What `file` holds, read whole; nothing when it is not there. When it is there and cannot be read, or is a
// link that leads nowhere, or is no plain file, nothing either, and it is added to `unread`, with `remedy`,
// for the start to stop and say why. It is opened without waiting, so that a named pipe or a device is told
// at once, and never read.
std::optional<std::string> readWhole(const std::filesystem::path& file, std::string_view remedy,
                                     std::vector<Unread>& unread) {
    struct stat link {};
    struct stat target {};
    if (lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && stat(file.c_str(), &target) != 0 &&
        errno == ENOENT) {
        std::error_code unknown;
        unread.push_back(
            {file, ENOENT, std::nullopt, remedy, std::filesystem::read_symlink(file, unknown), ""});
        return std::nullopt;
    }
    const int in = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (in < 0 && errno == ENOENT) {
        return std::nullopt;
    }
    int error = in < 0 ? errno : 0;
    struct stat opened {};
    // A socket cannot be opened at all, and is told for what it is all the same.
    const bool looked = in >= 0 ? fstat(in, &opened) == 0 : stat(file.c_str(), &opened) == 0;
    if (looked && !S_ISREG(opened.st_mode)) {
        if (in >= 0) {
            close(in);
        }
        unread.push_back({file, 0, std::nullopt, remedy, std::nullopt, kindOf(opened.st_mode)});
        return std::nullopt;
    }
    std::string content;
    std::array<char, 4096> buffer{};
    while (error == 0) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0) {
            break;
        }
        if (got < 0 && errno != EINTR) {
            error = errno;
        }
        content.append(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    if (in >= 0) {
        close(in);
    }
    if (error == 0) {
        return content;
    }
    struct stat about {};
    const bool denied = error == EACCES && stat(file.c_str(), &about) == 0;
    unread.push_back({file, error, denied ? std::optional(about) : std::nullopt, remedy, std::nullopt, ""});
    return std::nullopt;
}

std::string whoseIs(const struct stat& about) {
    std::array<char, 8> mode{};
    std::snprintf(mode.data(), mode.size(), "%03o", about.st_mode & 07777);
    return "the user " + userName(about.st_uid) + " and the group " + groupName(about.st_gid) +
           ", with mode " + mode.data();
}

// Why the start stops for links that lead nowhere: they are the owner's, and never replaced.
std::string toldOfLinks(const std::vector<const Unread*>& links) {
    std::string told;
    for (const Unread* link : links) {
        told += link->file.string() + " is a link to " + link->leadsTo->string() +
                ", which is not there, as when it is on a volume that is not mounted yet. ";
    }
    const bool one = links.size() == 1;
    return told + "Nothing was changed: a link is its owner's, and the server never replaces one. Let " +
           (one ? "it lead to its file" : "them lead to their files") + ", as by mounting what holds " +
           (one ? "it" : "them") + ", and start the server again; or, for the server to make " +
           (one ? "a file" : "files") + " of its own there, remove " + (one ? "the link." : "the links.");
}

// The commands, for root, that let the server's user read `denied` and write in `folder` where `writable`
// is false: a file of the user's own is let be read by its owner, one of another user's by the group of the
// server's user, so that it stays that user's, as a file that another program renews keeps.
std::string accessCommands(const std::vector<const Unread*>& denied, const std::filesystem::path& folder,
                           bool writable) {
    std::string ownFiles;
    std::string regrouped;
    std::string grouped;
    for (const Unread* file : denied) {
        const std::string word = " " + forShell(file->file.string());
        if (file->about->st_uid == geteuid()) {
            ownFiles += word;
        } else if (file->about->st_gid == getegid()) {
            grouped += word;
        } else {
            regrouped += word;
        }
    }
    std::vector<std::string> commands;
    if (!writable) {
        commands.push_back("chown " + forShell(userName(geteuid())) + " " + forShell(folder.string()));
    }
    if (!regrouped.empty()) {
        commands.push_back("chgrp " + forShell(groupName(getegid())) + regrouped);
    }
    if (!regrouped.empty() || !grouped.empty()) {
        commands.push_back("chmod g+r" + regrouped + grouped);
    }
    if (!ownFiles.empty()) {
        commands.push_back("chmod u+r" + ownFiles);
    }
    std::string line;
    for (const std::string& command : commands) {
        line += (line.empty() ? "" : " && ") + command;
    }
    return line;
}

// Why the start stops for the files of `unread`, and for a folder that the server's user may not write in,
// having changed nothing, and what to do. All that the server's user lacks is told at once, with one remedy
// for it all, so that it is followed once; else the first file that cannot be read.
std::string toldOfUnread(const std::vector<Unread>& unread, const std::filesystem::path& folder,
                         bool writable) {
    const std::string user = userName(geteuid());
    std::vector<const Unread*> denied;
    std::vector<const Unread*> links;
    for (const Unread& file : unread) {
        if (file.leadsTo) {
            links.push_back(&file);
        } else if (file.about) {
            denied.push_back(&file);
        }
    }
    if (!links.empty()) {
        return toldOfLinks(links);
    }
    const std::string inFolder = forShell(folder.string());
    if (denied.empty() && !unread.empty()) {
        const Unread& first = unread.front();
        const std::string name = first.file.string();
        if (!first.kind.empty()) {
            return name + " is " + first.kind +
                   ", not a plain file: the server reads its files whole as it starts, and reads only plain "
                   "files; nothing was changed. Put the file itself in its place" +
                   (first.remedy.empty() ? "." : "; or remove it, and the server makes one of its own.");
        }
        if (first.error == EACCES) {
            // Nothing in it can be seen, so the folder is given to the user with all that it holds.
            return folder.string() + " cannot be entered: this server runs as the user " + user +
                   ", who may not look into it; nothing was changed. The server reads the files in it and "
                   "writes there, so let the user " +
                   user + " have the folder and what it holds, as root with: chown -R " + forShell(user) +
                   " " + inFolder + "; or start the server as a user who may.";
        }
        return name + " cannot be read: " + std::strerror(first.error) + "; nothing was changed." +
               std::string(first.remedy);
    }
    const std::string commands = accessCommands(denied, folder, writable);
    if (denied.empty()) {
        return folder.string() + " cannot be written by the user " + user +
               ", as whom this server runs, and the server keeps its archive there and writes the files "
               "that it makes; nothing was changed. Let the user " +
               user + " write there, as root with: " + commands + "; or start the server as a user who may.";
    }
    const bool one = denied.size() == 1;
    const std::string them = one ? "it" : "them";
    std::vector<std::string> names;
    std::vector<std::string> remade;
    std::string whose;
    for (const Unread* file : denied) {
        const std::string name = file->file.string();
        whose += (names.empty() ? name + " belongs to " : ", " + name + " to ") + whoseIs(*file->about);
        names.push_back(name);
        if (!file->remedy.empty()) {
            remade.push_back(name);
        }
    }
    const bool alike = std::ranges::all_of(
        denied, [&](const Unread* file) { return whoseIs(*file->about) == whoseIs(*denied.front()->about); });
    if (alike) {
        whose = (one ? "it belongs to " : "they belong to ") + whoseIs(*denied.front()->about);
    }
    // Only the certificate and the key are ever made anew: the players' copies hang on the authority.
    const std::string made = remade.size() == 1 ? "it" : "them";
    const std::string ifMade =
        remade.empty() ? ""
        : one          ? std::string(denied.front()->remedy)
              : " If the server made " + (remade.size() == names.size() ? made : listed(remade, " and ")) +
                    ", remove " + made + " and start the server again: it makes " + made + " anew.";
    const std::string write = writable ? "" : ", nor write in " + folder.string();
    return listed(names, " and ") + " cannot be opened: " + whose + ", and this server runs as the user " +
           user + ", who may not read " + them + write + "; nothing was changed. Let the user " + user +
           " read " + them + (writable ? "" : " and write in the folder") + ", as root with: " + commands +
           "; or start the server as a user who may." + ifMade;
}

}  // namespace

// `word` as a shell takes it whole.
std::string forShell(const std::string& word) {
    constexpr std::string_view plain =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,:=@%";
    if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char letter : word) {
        quoted += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
    }
    return quoted + "'";
}

Folder readFolder(const std::filesystem::path& certificateFile, const std::filesystem::path& keyFile) {
    std::vector<Unread> unread;
    const std::filesystem::path folder = certificateFile.parent_path();
    // The authority's files are never removed for the owner, who may not know what the players' copies hang
    // on.
    Folder read{.key = readWhole(keyFile, ifTheServerMadeIt, unread),
                .authority = readWhole(folder / "authority.pem", "", unread),
                .authorityKey = readWhole(folder / "authority-key.pem", "", unread),
                .certificate = readWhole(certificateFile, ifTheServerMadeIt, unread)};
    // It keeps its archive beside them, and writes the files that it makes there.
    const bool writable =
        faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 || errno != EACCES;
    const bool entered =
        std::ranges::none_of(unread, [](const Unread& file) { return file.error == EACCES && !file.about; });
    if (!unread.empty() || (!writable && entered)) {
        throw std::runtime_error(toldOfUnread(unread, folder, writable));
    }
    return read;
}

void refuseLinks(const std::vector<std::filesystem::path>& files, const std::string& why) {
    for (const auto& file : files) {
        std::error_code unknown;
        if (std::filesystem::is_symlink(file, unknown)) {
            throw std::runtime_error(
                why + "; but " + file.string() + " is a link to " +
                std::filesystem::read_symlink(file, unknown).string() +
                ", and a link is its owner's, which the server never replaces nor writes through; nothing "
                "was "
                "changed. Put a file there that needs no change, or remove the link for the server to make "
                "its own.");
        }
    }
}

namespace {

// What stands at `place`, as in "a link to FILE" or "a file", which the start did not make.
std::string whatStandsAt(const std::filesystem::path& place) {
    struct stat about {};
    if (lstat(place.c_str(), &about) != 0) {
        return "something";
    }
    std::error_code unknown;
    return S_ISLNK(about.st_mode)   ? "a link to " + std::filesystem::read_symlink(place, unknown).string()
           : S_ISREG(about.st_mode) ? std::string("a file")
                                    : kindOf(about.st_mode);
}

// Writes `write` whole through `out`; the error met, or 0.
int writeWhole(const Write& write, int out) {
    if (writeFault != nullptr) {
        if (const int fault = writeFault(write.file); fault != 0) {
            return fault;
        }
    }
    if (fchmod(out, write.mode) != 0) {
        return errno;
    }
    for (std::size_t done = 0; done < write.content.size();) {
        const ssize_t step = ::write(out, write.content.data() + done, write.content.size() - done);
        if (step < 0 && errno != EINTR) {
            return errno;
        }
        done += step > 0 ? static_cast<std::size_t>(step) : 0;
    }
    return fsync(out) == 0 ? 0 : errno;
}

// Writes `write` whole at `at`, a name that nothing held, so that nothing that stands there is written
// through, cut short or removed, even what came there since it was looked at; the error met, or 0. `made`
// is the file that it made there, if it made one; `why`, what its maker says of a failure, if it says.
int writeNew(const Write& write, const std::filesystem::path& at, std::optional<struct stat>& made,
             std::string& why) {
    const int out = open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, write.mode);
    if (out < 0) {
        return errno;
    }
    made.emplace();
    int error = fstat(out, &*made) != 0 ? errno : writeWhole(write, out);
    if (close(out) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && write.make) {
        why = write.make(at);
        error = why.empty() ? 0 : EIO;
    }
    return error;
}

}  // namespace

Staged::~Staged() {
    for (const StagedFile& staged : files) {
        if (!staged.moved) {
            struct stat about {};
            if (lstat(staged.partial.c_str(), &about) == 0 && about.st_dev == staged.device &&
                about.st_ino == staged.inode) {
                unlink(staged.partial.c_str());
            }
        }
    }
}

std::filesystem::path copyNameBeside(const std::filesystem::path& file) {
    for (int number = 1;; ++number) {
        std::filesystem::path copy = file.string() + ".old-" + std::to_string(number);
        // A link there, even one that leads nowhere, holds its name: it is its owner's.
        std::error_code unknown;
        if (!std::filesystem::exists(std::filesystem::symlink_status(copy, unknown))) {
            return copy;
        }
    }
}

namespace {

// Why the start stops for what stands at the partial names of `writes`, if anything does: all of them at
// once, as those that an ended start left there, so that they are moved away once.
void refuseWhatStandsBeside(const std::vector<Write>& writes) {
    std::vector<std::string> files;
    std::vector<std::string> standing;
    std::string partial;  // and what stands there, for one alone
    std::string what;
    for (const Write& write : writes) {
        const std::string at = write.file.string() + ".new";
        struct stat about {};
        if (lstat(at.c_str(), &about) == 0) {
            partial = at;
            what = whatStandsAt(at);
            files.push_back(write.file.string());
            standing.push_back(what + " at " + at);
        }
    }
    const std::string end =
        ", which this start did not make and never replaces nor removes; nothing was changed. Move ";
    if (files.size() == 1) {
        throw std::runtime_error("cannot write " + files.front() +
                                 ": the server writes it first beside its place, as " + partial + ", and " +
                                 what + " stands there" + end + "it away, and start the server again.");
    }
    if (!files.empty()) {
        throw std::runtime_error("cannot write " + listed(files, " and ") +
                                 ": the server writes each first beside its place, and " +
                                 listed(standing, " and ") + " stand there" + end +
                                 "them away, and start the server again.");
    }
}

}  // namespace

Staged writeBeside(const std::vector<Write>& writes) {
    refuseWhatStandsBeside(writes);
    Staged staged;
    for (const Write& write : writes) {
        const std::filesystem::path partial = write.file.string() + ".new";
        std::optional<struct stat> made;
        std::string why;
        const int error = writeNew(write, partial, made, why);
        if (made) {
            staged.files.push_back({write, partial, made->st_dev, made->st_ino, false, std::nullopt});
        } else if (error == EEXIST) {
            refuseWhatStandsBeside({write});
        }
        if (error != 0) {
            throw std::runtime_error(
                "cannot write " + write.file.string() + ": " + (why.empty() ? std::strerror(error) : why) +
                "; nothing was changed. Once it can be written, start the server again.");
        }
    }
    return staged;
}

namespace {

// Each step of moving in, through the tests' faults.
bool fails(MoveStep step, const std::filesystem::path& to) {
    const int fault = moveFault != nullptr ? moveFault(step, to) : 0;
    errno = fault;
    return fault != 0;
}

bool renamed(const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags) {
    const MoveStep step = flags == RENAME_NOREPLACE  ? MoveStep::noReplace
                          : flags == RENAME_EXCHANGE ? MoveStep::exchange
                                                     : MoveStep::rename;
    return !fails(step, to) && renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0;
}

bool linked(const std::filesystem::path& from, const std::filesystem::path& to) {
    return !fails(MoveStep::link, to) && link(from.c_str(), to.c_str()) == 0;
}

bool unlinked(const std::filesystem::path& file) {
    return !fails(MoveStep::unlink, file) && unlink(file.c_str()) == 0;
}

// Removes `at` if it is still the file `made`, and nothing else.
void removeIfStill(const std::filesystem::path& at, dev_t device, ino_t inode) {
    struct stat about {};
    if (lstat(at.c_str(), &about) == 0 && about.st_dev == device && about.st_ino == inode) {
        unlinked(at);
    }
}

// What `file` holds now, read whole; nothing when it is not there or cannot be read.
std::optional<std::string> holds(const std::filesystem::path& file) {
    std::vector<Unread> unread;
    return readWhole(file, "", unread);
}

// The steps of moving in done so far, each with what undoes it.
using Journal = std::vector<std::function<void()>>;

// Whether `error`, of making a second name of a file, says that the volume takes none.
bool takesNoLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

std::string cameMeanwhile(const std::filesystem::path& place) {
    return errno == EEXIST ? whatStandsAt(place) + " came to stand there meanwhile" : std::strerror(errno);
}

// Moves `file` in where nothing stood as the folder was read, so as never to replace what came to stand
// there meanwhile; why not, or nothing.
std::string moveInWhereNothingStood(StagedFile& file, Journal& journal) {
    const std::filesystem::path& place = file.write.file;
    const auto undo = [&file] {
        removeIfStill(file.write.file, file.device, file.inode);
        file.moved = false;
    };
    if (renamed(file.partial, place, RENAME_NOREPLACE)) {
        file.moved = true;
        journal.push_back(undo);
        return "";
    }
    if (errno != EINVAL) {
        return cameMeanwhile(place);
    }
    // A volume that takes no flags: a second name, which nothing may hold, and then the first goes.
    if (linked(file.partial, place)) {
        journal.push_back(undo);
        if (!unlinked(file.partial)) {
            return std::strerror(errno);
        }
        file.moved = true;
        return "";
    }
    const int error = errno;
    // One that takes no second names either: a plain move, where nothing stands.
    struct stat there {};
    if (takesNoLinks(error) && lstat(place.c_str(), &there) != 0 && errno == ENOENT &&
        renamed(file.partial, place, 0)) {
        file.moved = true;
        journal.push_back(undo);
        return "";
    }
    errno = error;
    return cameMeanwhile(place);
}

// Moves `file` in over the file that was read in its place, swapping the two, so that what was there waits
// at the partial name; why not, or nothing. Where the volume cannot swap, `file` is left for the end.
std::string exchange(StagedFile& file, Journal& journal, std::vector<StagedFile*>& last) {
    const std::filesystem::path& place = file.write.file;
    if (!renamed(file.partial, place, RENAME_EXCHANGE)) {
        if (errno != EINVAL) {
            return std::strerror(errno);
        }
        last.push_back(&file);
        return "";
    }
    file.moved = true;
    file.gone = file.partial;
    journal.push_back([&file] {
        if (renamed(file.partial, file.write.file, RENAME_EXCHANGE)) {
            file.moved = false;
            file.gone.reset();
        }
    });
    // Unless what was there is another than the one read, as one that its owner put there meanwhile.
    return holds(file.partial) == file.write.was
               ? ""
               : "another file came to stand there meanwhile, which the server never replaces";
}

// Removes the copy `kept` at `copy` of what stood in the place of `file`, once that is back in its place.
void dropCopy(const StagedFile& file, const std::filesystem::path& copy, const struct stat& kept) {
    if (holds(file.write.file) == file.write.was) {
        removeIfStill(copy, kept.st_dev, kept.st_ino);
    }
}

// Moves `file` in over what was read in its place on a volume that cannot swap two names: what was there is
// first kept as its copy, a second name of it, or written anew from what was read where the volume takes no
// second names, so that it can come back; why not, or nothing.
std::string replaceKeepingACopy(StagedFile& file, Journal& journal,
                                std::vector<std::filesystem::path>& copies) {
    const std::filesystem::path& place = file.write.file;
    struct stat there {};
    if (lstat(place.c_str(), &there) != 0 || !S_ISREG(there.st_mode)) {
        return "it is " + whatStandsAt(place) + " now, which the server never replaces";
    }
    const std::filesystem::path copy = copyNameBeside(place);
    struct stat kept = there;
    if (!linked(place, copy)) {
        if (!takesNoLinks(errno)) {
            return cameMeanwhile(copy);
        }
        std::optional<struct stat> made;
        std::string why;
        const int error =
            writeNew({copy, *file.write.was, there.st_mode & 07777, std::nullopt}, copy, made, why);
        if (made) {
            kept = *made;
            copies.push_back(copy);
            journal.push_back([&file, copy, kept] { dropCopy(file, copy, kept); });
        }
        if (error != 0) {
            return std::strerror(error);
        }
    } else {
        copies.push_back(copy);
        journal.push_back([&file, copy, kept] { dropCopy(file, copy, kept); });
    }
    if (holds(copy) != file.write.was) {
        return "another file came to stand there meanwhile, which the server never replaces";
    }
    if (!renamed(file.partial, place, 0)) {
        return std::strerror(errno);
    }
    file.moved = true;
    file.gone = copy;
    journal.push_back([&file, copy] {
        if (renamed(copy, file.write.file, 0)) {
            file.moved = false;
            file.gone.reset();
        }
    });
    return "";
}

// What stands in the place of each file, as the start comes to move them in: what it holds, or nothing.
using Places = std::vector<std::optional<std::string>>;

Places placesOf(const Staged& staged) {
    Places places;
    for (const StagedFile& file : staged.files) {
        places.push_back(holds(file.write.file));
    }
    return places;
}

// What is not as it was before the first move, as in "F holds another file than it did", and the commands
// that put it back: what the start made where nothing stood goes, what a move replaced comes back from where
// it waits, and a copy of what stands in its place again goes. Nothing once all was put back.
struct NotAsBefore {
    std::vector<std::string> told;
    std::vector<std::string> commands;
};

NotAsBefore notAsBefore(const Staged& staged, const Places& before,
                        const std::vector<std::filesystem::path>& copies) {
    NotAsBefore changed;
    const Places after = placesOf(staged);
    const auto standing = [](const std::filesystem::path& file) {
        struct stat there {};
        return lstat(file.c_str(), &there) == 0;
    };
    // Whether what stands at `place` is the file that this start made, and no other that came meanwhile.
    const auto ours = [](const StagedFile& file) {
        struct stat there {};
        return lstat(file.write.file.c_str(), &there) == 0 && there.st_dev == file.device &&
               there.st_ino == file.inode;
    };
    std::vector<std::filesystem::path> kept = copies;
    for (std::size_t at = 0; at < after.size(); ++at) {
        const StagedFile& file = staged.files[at];
        const std::string place = forShell(file.write.file.string());
        if (file.gone && std::ranges::find(kept, *file.gone) == kept.end()) {
            kept.push_back(*file.gone);
        }
        if (after[at] == before[at]) {
            continue;
        }
        if (!before[at] && ours(file)) {
            changed.told.push_back(file.write.file.string() + " was made");
            changed.commands.push_back("rm " + place);
        } else if (!before[at]) {
            changed.told.push_back(file.write.file.string() +
                                   " holds a file that came to stand there meanwhile");
        } else if (file.gone && standing(*file.gone) && holds(*file.gone) == before[at]) {
            changed.told.push_back(file.write.file.string() +
                                   (after[at] ? " holds another file than it did" : " is not there") +
                                   ", and what it held is kept as " + file.gone->string());
            changed.commands.push_back("mv " + forShell(file.gone->string()) + " " + place);
            std::erase(kept, *file.gone);
        } else {
            changed.told.push_back(file.write.file.string() +
                                   (after[at] ? " holds another file than it did" : " is not there"));
        }
    }
    for (const std::filesystem::path& copy : kept) {
        const auto of = std::ranges::find_if(staged.files, [&](const StagedFile& file) {
            return file.gone == copy || copy.string().starts_with(file.write.file.string() + ".old-");
        });
        if (standing(copy) && of != staged.files.end()) {
            changed.told.push_back("a copy of what " + of->write.file.string() + " holds is kept as " +
                                   copy.string());
            changed.commands.push_back("rm " + forShell(copy.string()));
        }
    }
    return changed;
}

}  // namespace

std::string moveIn(Staged& staged) {
    const Places before = placesOf(staged);
    Journal journal;
    std::vector<StagedFile*> last;
    std::string failure;
    const StagedFile* failed = nullptr;
    std::vector<std::filesystem::path> copies;
    for (StagedFile& file : staged.files) {
        const std::filesystem::path& place = file.write.file;
        struct stat there {};
        const bool standing = lstat(place.c_str(), &there) == 0;
        failure = !file.write.was || !standing ? moveInWhereNothingStood(file, journal)
                  : !S_ISREG(there.st_mode)
                      ? "it is " + whatStandsAt(place) + " now, which the server never replaces"
                      : exchange(file, journal, last);
        if (!failure.empty()) {
            failed = &file;
            break;
        }
    }
    // What cannot be swapped is replaced only once all the others stand.
    for (StagedFile* file : failure.empty() ? last : std::vector<StagedFile*>()) {
        failure = replaceKeepingACopy(*file, journal, copies);
        if (!failure.empty()) {
            failed = file;
            break;
        }
    }
    if (failed != nullptr) {
        for (auto undo = journal.rbegin(); undo != journal.rend(); ++undo) {
            (*undo)();
        }
        const NotAsBefore changed = notAsBefore(staged, before, copies);
        std::string putBack;
        for (const std::string& command : changed.commands) {
            putBack += (putBack.empty() ? "" : " && ") + command;
        }
        throw std::runtime_error(
            "cannot write " + failed->write.file.string() + ": " + failure + "; " +
            (changed.told.empty()
                 ? std::string("nothing was changed. Once it can be written, start the server again.")
                 : "and it could not all be put back as it was: " + listed(changed.told, "; ") + "." +
                       (putBack.empty() ? "" : " Put it back with " + putBack + ", and then, once") +
                       (putBack.empty() ? " Once" : "") + " it can be written, start the server again."));
    }
    std::vector<std::string> left;
    for (StagedFile& file : staged.files) {
        if (file.gone && !unlinked(*file.gone) && errno != ENOENT) {
            left.push_back(file.gone->string() + ", which held what " + file.write.file.string() +
                           " held before (" + std::strerror(errno) + ")");
        }
    }
    return left.empty()
               ? ""
               : "All was written, but the server could not remove " + listed(left, " and ") + ": remove " +
                     (left.size() == 1 ? "it" : "them") + " before the server starts again.";
}

FolderHold::FolderHold(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    file_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto until = std::chrono::steady_clock::now() + patience;
    while (file_ >= 0 && flock(file_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // As on a volume that keeps no holds: the start goes on as it would alone.
            close(file_);
            file_ = -1;
        } else if (std::chrono::steady_clock::now() >= until) {
            close(file_);
            file_ = -1;
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(patience).count();
            throw std::runtime_error(
                "another start of the server is making " + folder.string() + ", and has held it for " +
                std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
                "; nothing was changed. Once that server has started, or has been ended, start this one "
                "again.");
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

FolderHold::~FolderHold() {
    if (file_ >= 0) {
        close(file_);
    }
}

// The certificates in `text`, what `file` holds: none when it is not there. Throws, having changed nothing,
// when it cannot be read whole; a certificate cut short is never taken for none.
std::vector<Owned<X509>> readCertificates(const std::filesystem::path& file,
                                          const std::optional<std::string>& text, std::string_view remedy) {
    bool whole = true;
    auto all = text ? certificatesIn(*text, whole) : std::vector<Owned<X509>>();
    if (!whole || (text && all.empty())) {
        throw std::runtime_error(
            file.string() + " is not a whole certificate: " + howDamaged(*text, "certificate") +
            "; nothing was changed. Put it back whole, as it came, the certificate first and after it each "
            "authority's that signed the one before." +
            std::string(remedy));
    }
    return all;
}

// The key that `text`, read from `file`, holds; none when it holds none whole. Throws for one that needs a
// passphrase.
Owned<EVP_PKEY> keyIn(const std::filesystem::path& file, const std::string& text) {
    const Owned<BIO> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
    bool asked = false;
    Owned<EVP_PKEY> key(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, refusePassphrase, &asked) : nullptr,
                        EVP_PKEY_free);
    ERR_clear_error();
    if (asked) {
        const std::string named = forShell(file.string());
        const std::string plain = forShell(file.string() + ".plain");
        throw std::runtime_error(
            file.string() +
            " needs a passphrase, which the server does not ask for, as it starts by itself; nothing was "
            "changed. Keep the key without a passphrase. This writes it so, readable by its owner only, and "
            "asks for the passphrase once: openssl pkey -in " +
            named + " -out " + plain + " && mv " + plain + " " + named);
    }
    return key;
}

// The key in `text`, what `file` holds, or none when it is not there. Throws, having changed nothing, for one
// that cannot be read whole, and for one that needs a passphrase.
Owned<EVP_PKEY> readKey(const std::filesystem::path& file, const std::optional<std::string>& text,
                        std::string_view remedy) {
    Owned<EVP_PKEY> key = text ? keyIn(file, *text) : Owned<EVP_PKEY>(nullptr, EVP_PKEY_free);
    if (text && !key) {
        throw std::runtime_error(file.string() + " is not a whole key: " + howDamaged(*text, "key") +
                                 "; nothing was changed. Put it back whole, as it came." +
                                 std::string(remedy));
    }
    return key;
}

}  // namespace marovelle
