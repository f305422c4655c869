#pragma once
// What the server keeps: accounts by their numbers, and single characters by their codes. Either can be
// replaced only by a request with the `secretid` that first stored it. Safe to call from several threads.
//
// Hashing is slow by design, so it happens outside the one lock on the file: a lookup never waits for it.
// Each hash takes much memory, so only a few run at once; the others wait their turn.

#include <mutex>
#include <semaphore>

#include "guards.h"
#include "platform/database.h"

namespace marovelle {

struct Answer {
    int status = 200;
    Form variables = {};
};

struct ArchiveLimits {
    std::ptrdiff_t hashesAtOnce = 4;  // each takes 64 MB
    LoginRules logins = {};
    WriteRules writes = {};
};

class Archive {
public:
    explicit Archive(const std::filesystem::path& file, Clock clock = std::chrono::steady_clock::now,
                     ArchiveLimits limits = {});

    // Makes the archive's file anew at `file`, an empty file that a start writes beside the archive's place,
    // so that the start judges it before it moves anything in: what failed, in the database's words, as
    // when the disk is full, or nothing.
    static std::string make(const std::filesystem::path& file);

    // One for each endpoint, for a request from `client`. A lookup answers `systemResult` 2 and each value
    // under "x" and its name, or 3. A login answers a missing account as it does a wrong password, in as
    // much time. A write is refused with 400 when it lacks what it needs (an account needs a password) or
    // holds what the game never sends: a name that the game does not post with that write, a value longer
    // than any that the game lets a player type, or one of another shape than the game gives that name:
    // anything but a decimal number where it writes a number, or six hexadecimal digits for a colour, and a
    // text with bytes that are not UTF-8 or with a control character, which none of its texts holds. It is
    // refused with 403 when the record is someone else's, and with 429 when the client has written too much
    // lately. Any request that repeats a variable is refused with 400. Records stored before these rules are
    // read as they are.
    Answer dravelregister(const Form& request, const std::string& client = "");
    Answer dravellogin(const Form& request, const std::string& client = "");
    Answer exportdravel(const Form& request, const std::string& client = "");
    Answer importdravel(const Form& request, const std::string& client = "");

private:
    struct Record {
        std::string owner;   // a hash of the `secretid`
        std::string sealed;  // of an account: the `secretid`, under the password
        std::string values;  // everything that is not secret, as a form
    };

    Answer store(const std::string& kind, const Form& request, const std::string* password,
                 const std::string& client);
    std::optional<Record> read(const std::string& kind, const std::string& number);
    template <class Work>
    auto hashing(Work work);

    std::mutex mutex_;
    Database database_;
    std::counting_semaphore<> hashSlots_;
    LoginGuard logins_;
    WriteAllowance writes_;
    std::string decoy_;  // sealed like an account, for a login to an account that is not there
};

}  // namespace marovelle
