// marovelle-replay: plays scripts against the real game, without a display.

#include <QFile>
#include <charconv>
#include <span>

#include "replay/script.h"

namespace marovelle {
namespace {

constexpr const char* usage = "usage: marovelle-replay [--seed N] [--data DIR] [--settings FILE] SCRIPT...\n";
constexpr int wrongUsage = 2;

struct Request {
    SessionOptions options;
    std::vector<std::string> scripts;
};

bool readSeed(std::string_view text, std::uint64_t& seed) {
    const auto [end, error] = std::from_chars(text.begin(), text.end(), seed);
    // The whole text must be a number: "12x" stops before the end and is refused, as is a number
    // too large for 64 bits.
    return error == std::errc() && end == text.end();
}

std::optional<Request> parse(std::span<char*> arguments) {
    Request request;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string word = *next++;
        // Checked before any option reads its value, so an option at the very end is refused
        // instead of reading past the arguments.
        const bool valueFollows = next != arguments.end();
        if (!word.starts_with("--")) {
            request.scripts.push_back(word);
        } else if (valueFollows && word == "--data") {
            request.options.data = *next++;
        } else if (valueFollows && word == "--settings") {
            request.options.settings = *next++;
        } else if (!valueFollows || word != "--seed" || !readSeed(*next++, request.options.seed)) {
            return std::nullopt;
        }
    }
    return request.scripts.empty() ? std::nullopt : std::optional(request);
}

bool passes(const std::string& script, const SessionOptions& options) {
    try {
        QFile file(QString::fromStdString(script));
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error(script + ": " + file.errorString().toStdString());
        }
        // Each script gets a session of its own, made from the same options, and only after its
        // file could be opened.
        Session session(options);
        play(session, file.readAll().toStdString(), script);
        return true;
    } catch (const std::runtime_error& failure) {
        std::cout << failure.what() << '\n';
        return false;
    }
}

int run(std::span<char*> arguments) {
    if (arguments.size() == 1 && arguments.front() == std::string_view("--help")) {
        std::cout << usage;
        return EXIT_SUCCESS;
    }
    const auto request = parse(arguments);
    if (!request) {
        std::cerr << usage;
        return wrongUsage;
    }
    // Flushes after each output, so what was printed is not lost if the game crashes.
    std::cout << std::unitbuf;
    bool allPassed = true;
    for (const std::string& script : request->scripts) {
        // passes() stands first because && would otherwise skip the remaining scripts after a
        // failure.
        allPassed = passes(script, request->options) && allPassed;
    }
    return allPassed ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace marovelle

int main(int count, char** arguments) {
    return marovelle::run({arguments + 1, arguments + count});
}
