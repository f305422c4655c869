#pragma once
// Reads the files of `assets/poses/`, whose words its README explains. An entry with a mistake is named in
// one message and keeps whatever could be read of it.

#include <map>
#include <string>
#include <vector>

#include "figure/routine.h"
#include "stage/device.h"

namespace marovelle {

class PoseReader {
public:
    explicit PoseReader(Messages& messages) : messages_(messages) {}

    // The numbered entries. Its `define`s hold for the files read later, too.
    std::map<int, Routine> read(const std::string& file, const std::string& text);

private:
    std::vector<std::string> expanded(std::string text) const;

    Messages& messages_;
    std::map<std::string, std::vector<std::string>, std::less<>> defines_;
};

}  // namespace marovelle
