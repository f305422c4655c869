#pragma once
// What the server keeps: accounts by their numbers, and single characters by their codes. Either can be
// replaced only by a request with the `secretid` that first stored it. Safe to call from several threads.

#include <mutex>

#include "platform/database.h"

namespace marovelle {

struct Answer {
    int status = 200;
    Form variables = {};
};

class Archive {
public:
    explicit Archive(const std::filesystem::path& file);

    // One for each endpoint. A lookup answers `systemResult` 2 and each value under "x" and its name, or 3.
    Answer dravelregister(const Form& request);
    Answer dravellogin(const Form& request);
    Answer exportdravel(const Form& request);
    Answer importdravel(const Form& request);

private:
    struct Record {
        std::string owner;   // a hash of the `secretid`
        std::string sealed;  // of an account: the `secretid`, under the password
        std::string values;  // everything that is not secret, as a form
    };

    Answer store(const std::string& kind, const Form& request, const std::string* password);
    std::optional<Record> lookUp(const std::string& kind, const Form& request);
    std::optional<Record> read(const std::string& kind, const std::string& number);

    std::mutex mutex_;
    Database database_;
};

}  // namespace marovelle
