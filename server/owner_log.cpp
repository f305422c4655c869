#include "owner_log.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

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

std::string droppedNote(std::size_t dropped) {
    return std::string(serverName) + grouped(dropped) +
           (dropped == 1 ? " line of the log was dropped, as nothing read it.\n"
                         : " lines of the log were dropped, as nothing read them.\n");
}

// Writes `text` whole, waiting as long as the output takes; false once the output has gone.
bool writeWhole(int file, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(file, text.data(), text.size());
        if (wrote > 0) {
            text.remove_prefix(static_cast<std::size_t>(wrote));
        } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // An output that another program made non-blocking: wait until it takes more.
            pollfd ready{file, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else if (wrote == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Writes lines, each ending in a newline, in pieces of whole lines no longer than a pipe takes at once
// (unless a line alone is longer): standard output and standard error are often the same pipe, and as each
// has its own writer, a longer piece could have the other's lines cut into it. With an output that has gone,
// what it would have been given is lost.
void writeLines(int file, std::string_view lines) {
    while (!lines.empty()) {
        std::size_t piece = lines.size();
        if (piece > PIPE_BUF) {
            const std::size_t last = lines.rfind('\n', PIPE_BUF - 1);
            piece = (last != std::string_view::npos ? last : lines.find('\n')) + 1;
        }
        if (!writeWhole(file, lines.substr(0, piece))) {
            return;
        }
        lines.remove_prefix(piece);
    }
}

}  // namespace

struct OwnerLog::Queue {
    int file;
    std::size_t room;
    std::chrono::milliseconds patience;
    std::mutex mutex;
    std::condition_variable changed;
    std::string waiting;      // lines that the writer has yet to take, each with its newline
    std::size_t dropped = 0;  // lines dropped since the writer last took the waiting ones
    bool writing = false;     // the writer has lines in hand that it has not written whole
    bool ending = false;

    bool written() const { return waiting.empty() && dropped == 0 && !writing; }

    void writeOut() {
        // An output whose reader has gone fails the write instead of ending the program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        std::string inHand;
        std::string note;
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [&] { return !waiting.empty() || dropped > 0 || ending; });
            if (waiting.empty() && dropped == 0) {
                return;
            }
            // The lines that were dropped came after those waiting, and before any that come from now on.
            inHand.swap(waiting);
            note = dropped > 0 ? droppedNote(dropped) : "";
            dropped = 0;
            writing = true;
            lock.unlock();
            writeLines(file, inHand);
            writeLines(file, note);
            inHand.clear();
            lock.lock();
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
