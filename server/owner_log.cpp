#include "owner_log.h"

#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace marovelle {
namespace {

constexpr std::string_view serverName = "marovelle-server: ";

// 1234567 as "1,234,567".
std::string grouped(std::size_t number) {
    std::string digits = std::to_string(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

// The line that tells how many lines went missing, and why: `one` for a line, `many` for more.
std::string missingNote(std::size_t dropped, std::string_view one, std::string_view many) {
    return std::string(serverName) + grouped(dropped) +
           (dropped == 1 ? " line of the log was dropped, " + std::string(one)
                         : " lines of the log were dropped, " + std::string(many)) +
           ".\n";
}

std::size_t linesIn(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count(text, '\n'));
}

// Writes what the output takes of `text`, waiting as long as it takes, and removes it from `text`; false,
// with errno set, once the output has refused the rest.
bool writeOn(int file, std::string_view& text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(file, text.data(), text.size());
        if (wrote > 0) {
            text.remove_prefix(static_cast<std::size_t>(wrote));
        } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // An output that another program made non-blocking: wait until it takes more.
            pollfd ready{file, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else if (wrote == 0) {
            errno = EIO;
            return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// What the writers of one output share: standard output and standard error are often one file or one pipe,
// each with a writer of its own. They write one piece at a time, and where the output took only the beginning
// of a line (a disk that filled in its middle), the rest of it is written before anything else, once the
// output takes bytes again, so that no line is left torn or has another cut into it.
struct Output {
    std::mutex writing;
    std::string unended;  // the rest of a line whose beginning is written, with its newline

    // The one for the file that `file` writes to.
    static std::shared_ptr<Output> of(int file) {
        static auto& mutex = *new std::mutex;
        static auto& known = *new std::map<std::pair<dev_t, ino_t>, std::weak_ptr<Output>>;
        struct stat status {};
        if (fstat(file, &status) != 0) {
            return std::make_shared<Output>();
        }
        const std::scoped_lock lock(mutex);
        std::erase_if(known, [](const auto& entry) { return entry.second.expired(); });
        std::weak_ptr<Output>& shared = known[{status.st_dev, status.st_ino}];
        std::shared_ptr<Output> output = shared.lock();
        if (!output) {
            output = std::make_shared<Output>();
            shared = output;
        }
        return output;
    }
};

// How many of the lines given the output took, whole or begun (whose rest it is then owed), and what it
// failed with where it refused the next one.
struct Taken {
    std::size_t lines = 0;
    int error = 0;
};

// Writes lines, each ending in a newline, in pieces of whole lines no longer than a pipe takes at once
// (unless a line alone is longer): as the writers of standard output and standard error may share a pipe, a
// longer piece could have the other's lines cut into it. Each piece comes after the rest of any line that the
// output was left owing, even where there are no lines; once the output refuses a line, it is given none of
// the rest.
Taken writeLines(int file, Output& output, std::string_view lines) {
    Taken taken;
    do {
        std::size_t piece = lines.size();
        if (piece > PIPE_BUF) {
            const std::size_t last = lines.rfind('\n', PIPE_BUF - 1);
            piece = (last != std::string_view::npos ? last : lines.find('\n')) + 1;
        }
        const std::scoped_lock lock(output.writing);
        std::string_view owed = output.unended;
        const bool ended = writeOn(file, owed);
        taken.error = errno;
        output.unended.erase(0, output.unended.size() - owed.size());
        if (!ended) {
            return taken;
        }
        std::string_view left = lines.substr(0, piece);
        const bool whole = writeOn(file, left);
        taken.error = errno;
        const std::size_t wrote = piece - left.size();
        taken.lines += linesIn(lines.substr(0, wrote));
        if (!whole) {
            if (wrote > 0 && lines[wrote - 1] != '\n') {
                output.unended = left.substr(0, left.find('\n') + 1);
                ++taken.lines;
            }
            return taken;
        }
        lines.remove_prefix(piece);
    } while (!lines.empty());
    return taken;
}

}  // namespace

struct OwnerLog::Queue {
    int file;
    std::size_t room;
    std::chrono::milliseconds patience;
    std::shared_ptr<Output> output = Output::of(file);
    std::mutex mutex;
    std::condition_variable changed;
    std::string waiting;      // lines that the writer has yet to take, each with its newline
    std::size_t dropped = 0;  // lines dropped since the writer last took the waiting ones
    bool writing = false;     // the writer has lines in hand that it has not written whole
    bool owing = false;       // the writer has lines to tell of, or a line to end, that the output refused
    bool again = false;       // the writer is to try those again, as the log ends
    bool ending = false;

    // Lines that the writer has not yet told of, where they went missing: those dropped as the queue was
    // full, and for each error, those that the output refused.
    std::size_t unread = 0;
    std::vector<std::pair<int, std::size_t>> refused;

    bool written() const { return waiting.empty() && dropped == 0 && !writing && !again; }

    void refuse(std::size_t lines, int error) {
        if (lines == 0) {
            return;
        }
        const auto same = std::ranges::find(refused, error, &std::pair<int, std::size_t>::first);
        if (same != refused.end()) {
            same->second += lines;
        } else {
            refused.emplace_back(error, lines);
        }
    }

    // Writes a line for each count of lines that went missing; what the output failed with where it refused
    // one, or 0 once every one of them is told.
    int tellMissing() {
        std::string notes;
        for (const auto& [error, lines] : refused) {
            const std::string why = std::string(" failed: ") + std::strerror(error);
            notes += missingNote(lines, "as writing it" + why, "as writing them" + why);
        }
        if (unread > 0) {
            notes += missingNote(unread, "as nothing read it", "as nothing read them");
        }
        const Taken told = writeLines(file, *output, notes);
        const std::size_t toldRefused = std::min(told.lines, refused.size());
        refused.erase(refused.begin(), refused.begin() + static_cast<std::ptrdiff_t>(toldRefused));
        if (told.lines > toldRefused) {
            unread = 0;
        }
        return refused.empty() && unread == 0 ? 0 : told.error;
    }

    // Writes `lines`, after a line for each count of those that went missing before them; the lines that the
    // output refuses are counted, to be told of as soon as it takes lines again.
    void put(std::string_view lines) {
        if (const int error = tellMissing(); error != 0) {
            refuse(linesIn(lines), error);
            return;
        }
        const Taken taken = writeLines(file, *output, lines);
        refuse(linesIn(lines) - taken.lines, taken.error);
    }

    void writeOut() {
        // An output whose reader has gone fails the write instead of ending the program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        std::string inHand;
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [&] { return !waiting.empty() || dropped > 0 || ending || again; });
            if (waiting.empty() && dropped == 0 && !again) {
                return;
            }
            // The lines that were dropped came after those waiting, and before any that come from now on.
            inHand.swap(waiting);
            const std::size_t droppedAfter = dropped;
            dropped = 0;
            again = false;
            writing = true;
            lock.unlock();
            put(inHand);
            unread += droppedAfter;
            if (refused.empty() && droppedAfter > 0) {
                tellMissing();
            }
            inHand.clear();
            bool owed = !refused.empty() || unread > 0;
            {
                const std::scoped_lock writingLock(output->writing);
                owed = owed || !output->unended.empty();
            }
            lock.lock();
            owing = owed;
            writing = false;
            changed.notify_all();
        }
    }
};

OwnerLog::OwnerLog(int file, std::size_t room, std::chrono::milliseconds patience)
    : queue_(std::make_shared<Queue>(file, room, patience)) {
    queue_->waiting.reserve(room);
    std::thread([queue = queue_] { queue->writeOut(); }).detach();
}

OwnerLog::~OwnerLog() {
    finish();
    const std::scoped_lock lock(queue_->mutex);
    queue_->ending = true;
    queue_->changed.notify_all();
}

void OwnerLog::write(std::string_view line) {
    Queue& queue = *queue_;
    // A line that the queue could never hold is cut to its room, and marked so, rather than told as dropped
    // for want of a reader. It is cut between characters, never inside one.
    constexpr std::string_view cutMark = "…";
    std::string cut;
    if (line.size() + 1 > queue.room && queue.room > cutMark.size() + 1) {
        std::size_t keep = queue.room - cutMark.size() - 1;
        while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) {
            --keep;
        }
        cut = std::string(line.substr(0, keep)) + std::string(cutMark);
        line = cut;
    }
    const std::scoped_lock lock(queue.mutex);
    // Once a line is dropped, so are those after it until the writer takes the waiting ones, so that the
    // count stands where every one of them would have.
    if (queue.dropped > 0 || queue.waiting.size() + line.size() + 1 > queue.room) {
        ++queue.dropped;
    } else {
        queue.waiting.append(line);
        queue.waiting += '\n';
    }
    queue.changed.notify_all();
}

void OwnerLog::finish() {
    Queue& queue = *queue_;
    std::unique_lock lock(queue.mutex);
    // What the output refused is tried once more, so that an output that has room again by now is told.
    if (queue.owing) {
        queue.again = true;
        queue.changed.notify_all();
    }
    queue.changed.wait_for(lock, queue.patience, [&] { return queue.written(); });
}

namespace {

struct Standard {
    OwnerLog& output;
    OwnerLog& error;
};

// Both made at the first use of either, so that a server makes their writers as it begins to serve, and
// never destroyed, so that a thread that writes while the program ends finds them still there.
const Standard& standard() {
    static const Standard made = [] {
        const Standard both{*new OwnerLog(STDOUT_FILENO), *new OwnerLog(STDERR_FILENO)};
        std::atexit([] {
            standard().output.finish();
            standard().error.finish();
        });
        return both;
    }();
    return made;
}

}  // namespace

OwnerLog& standardOutput() {
    return standard().output;
}

OwnerLog& standardError() {
    return standard().error;
}

void tellOwner(std::string_view line) {
    standardError().write(std::string(serverName) + std::string(line));
}

}  // namespace marovelle
