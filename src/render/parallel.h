#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace marovelle {

// Calls `work` with 0 to count - 1, on as many cores as this program may use, the caller's among them. The
// threads are made once and wait between calls.
void inParallel(int count, const std::function<void(int)>& work);

// How many cores `inParallel` has to work on.
int parallelCores();

// Hands a job to a spare core, if there is one, and returns at once; the caller leaves one core to itself.
// Nothing waits for such jobs as a whole, so each must tell its own end. False if no core is spare.
bool inBackground(std::function<void()> job);

// Jobs that the cores take up as soon as they are added, while the caller goes on finding more; the caller
// does none itself unless it is one of the painting threads, and waits for one when none is spare. Of those
// waiting, the biggest goes first, so that none is left over for one core while the rest wait.
class Batch {
public:
    Batch() = default;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() { finish(); }

    void add(double size, std::function<void()> job);

    // Returns when every job added so far is done.
    void finish();

private:
    struct Job {
        double size;
        std::function<void()> work;
    };

    // Until none is waiting and the batch is finishing.
    void runJobs();
    void help();
    void addHelpers(int count);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Job> waiting_;  // a heap, the biggest on top
    int helpers_ = 0;
    bool started_ = false;
    bool closing_ = false;
};

}  // namespace marovelle
