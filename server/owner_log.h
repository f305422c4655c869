#pragma once
// What the server writes for its owner once it serves: a line for each answered request on its standard
// output, and on its standard error what the owner is told. The threads that serve never write to an output
// themselves, as one that nobody reads would hold them up: they put a line in the output's queue, which a
// thread of its own writes out, and go on. A queue holds only so much, so an output that stalls costs no more
// than that; a line that finds its queue full is dropped and counted, and the count is written where the
// lines went missing, as soon as the output takes lines again. So is a line that the output refuses, as a
// full disk does, with why; and where it took only the beginning of a line, the rest is written before
// anything else, so that every line in the output is whole or counted.

#include <chrono>
#include <memory>
#include <string_view>

namespace marovelle {

class OwnerLog {
public:
    // Bytes of lines that wait to be written, besides those that the writer has in hand.
    static constexpr std::size_t room = 8 << 10;
    // How long the end waits for the output to take what is left.
    static constexpr std::chrono::milliseconds patienceAtEnd{2000};

    // Writes to `file`, which it does not close, and which is to stay open for as long as the writer may
    // write to it: until all that it was given has been written, or for good, as standard output does.
    explicit OwnerLog(int file, std::size_t room = OwnerLog::room,
                      std::chrono::milliseconds patience = patienceAtEnd);
    // Writes what the output takes of what is left within the patience, and then leaves the rest to the
    // writer, which ends once it has written it, or with the program.
    ~OwnerLog();
    OwnerLog(const OwnerLog&) = delete;
    OwnerLog& operator=(const OwnerLog&) = delete;

    // Puts `line` and a newline in the queue, or drops it and counts it; never waits for the output. A line
    // longer than the room is cut to it. Safe to call from any thread.
    void write(std::string_view line);
    // Waits, at most the patience, until everything given so far has been written.
    void finish();

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

// The server's standard output and standard error, each with its own queue, which last as long as the
// program does; as it ends, each writes what it can of what it holds within its patience, as an OwnerLog's
// end does.
OwnerLog& standardOutput();
OwnerLog& standardError();

// A line for the owner, on standard error after the server's name.
void tellOwner(std::string_view line);

}  // namespace marovelle
