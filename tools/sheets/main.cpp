// marovelle-sheets: contact sheets of the artwork, or a picture of every drawing.

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "sheets/sheet.h"
#include "stage/text.h"
#include "state/game_root.h"

namespace marovelle {
namespace {

constexpr const char* usage =
    "usage: marovelle-sheets [--each] DIR [FAMILY[:FIRST[-LAST]]...]\n"
    "Writes DIR/<family>-<page>.png, or with --each DIR/<family>/<number>.png.\n";

// The family that a word such as "hat" or "hat:20-39" names, with only those numbers.
std::optional<SheetFamily> choose(const std::vector<SheetFamily>& families, std::string_view word) {
    // "hat" gives one half and keeps its numbers, while "hat:20-39" gives two.
    const auto halves = split(word, ':');
    const auto found = std::ranges::find(families, halves.front(), &SheetFamily::name);
    if (found == families.end()) {
        return std::nullopt;
    }
    // A copy, so that trimming it leaves the full list alone and one family can be chosen twice
    // with different ranges.
    SheetFamily family = *found;
    if (halves.size() > 1) {
        // With "hat:20" front and back are the same piece, so the range is just 20.
        const auto ends = split(halves.back(), '-');
        const auto first = parseInt(ends.front());
        const auto last = parseInt(ends.back());
        if (!first || !last) {
            return std::nullopt;
        }
        // Both ends are included. A range that matches nothing leaves an empty family, for which
        // no file is written.
        std::erase_if(family.numbers, [&](int number) { return number < *first || number > *last; });
    }
    return family;
}

bool save(const QImage& image, const std::filesystem::path& file) {
    if (!savePng(image, file)) {
        std::cerr << "marovelle-sheets: cannot write " << file << '\n';
        return false;
    }
    return true;
}

bool writeEach(Offscreen& offscreen, const SheetFamily& family, const std::filesystem::path& folder) {
    // Stops at the first picture that cannot be saved.
    return std::ranges::all_of(family.numbers, [&](int number) {
        return save(singlePicture(offscreen, family, number),
                    folder / family.name / (std::to_string(number) + ".png"));
    });
}

bool writeSheets(Offscreen& offscreen, const SheetFamily& family, const std::filesystem::path& folder) {
    // Walks through the numbers a page at a time: 50 numbers at 6 by 4 make pages of 24, 24 and 2.
    std::span<const int> left = family.numbers;
    for (int page = 1; !left.empty(); ++page) {
        const std::size_t count =
            std::min(left.size(), static_cast<std::size_t>(family.columns * family.rows));
        if (!save(contactSheet(offscreen, family, left.first(count)),
                  folder / (family.name + "-" + std::to_string(page) + ".png"))) {
            return false;
        }
        left = left.subspan(count);
    }
    return true;
}

int run(std::vector<std::string_view> arguments) {
    // The flag may stand anywhere, even before the folder, since it is removed before the folder
    // is read from the front.
    const bool each = std::erase(arguments, "--each") != 0;
    if (arguments.empty() || arguments.front().starts_with('-')) {
        std::cerr << usage;
        return 2;
    }
    Offscreen offscreen;
    // The root has to be in place before pictures are made, because the layouts look up a GameRoot
    // from their cell.
    offscreen.stage.makeRoot<GameRoot>();
    const std::vector<SheetFamily> families = sheetFamilies(offscreen);

    std::vector<SheetFamily> chosen;
    // All words are checked before the first picture is written, so a mistyped one leaves no
    // partial output.
    for (const std::string_view word : std::span(arguments).subspan(1)) {
        const auto family = choose(families, word);
        if (!family) {
            std::cerr << "marovelle-sheets: '" << word << "' names no family\n" << usage;
            return 2;
        }
        chosen.push_back(*family);
    }
    // With no words after the folder, the whole list is written.
    for (const SheetFamily& family : chosen.empty() ? families : chosen) {
        if (!(each ? writeEach : writeSheets)(offscreen, family, arguments.front())) {
            return 1;
        }
    }
    // Messages gathered while drawing make the run fail even though the pictures were saved. Wrong
    // usage returns 2 instead.
    return offscreen.messages.any() ? 1 : 0;
}

}  // namespace
}  // namespace marovelle

int main(int count, char** arguments) {
    // Skips the program's own name.
    return marovelle::run({arguments + 1, arguments + count});
}
