#include "render/parallel.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <deque>

namespace marovelle {
namespace {

// Its threads, once made, wait for work as long as the program runs. There is one for each core, and the
// caller works too: painting sometimes waits on a lock, and then the spare thread keeps the core busy.
QThreadPool& crew() {
    static QThreadPool& pool = [&]() -> QThreadPool& {
        QThreadPool& global = *QThreadPool::globalInstance();
        global.setExpiryTimeout(-1);
        return global;
    }();
    return pool;
}

// Starts `work` on up to `most` of the crew's threads, and says on how many. Qt shares out a big fill on a
// thread outside the crew among the crew's threads and waits for them, which would leave a caller that works
// too waiting for the crew to finish all else first. So a caller only waits, unless it is one of the crew
// itself.
int startHelpers(int most, const std::function<void()>& work) {
    if (crew().contains(QThread::currentThread())) {
        return 0;
    }
    int helpers = 0;
    while (helpers < most && crew().tryStart(work)) {
        ++helpers;
    }
    return helpers;
}

}  // namespace

void inParallel(int count, const std::function<void(int)>& work) {
    std::atomic<int> next = 0;
    const auto takeTurns = [&] {
        for (int i = next++; i < count; i = next++) {
            work(i);
        }
    };
    QSemaphore finished;
    int helpers = 0;
    while (helpers + 1 < count && crew().tryStart([&] {
        takeTurns();
        finished.release();
    })) {
        ++helpers;
    }
    takeTurns();
    finished.acquire(helpers);
}

int parallelCores() {
    return std::max(1, crew().maxThreadCount());
}

bool inBackground(std::function<void()> job) {
    // The helpers leave as soon as nothing is waiting, so that they never keep a thread from other work.
    static std::mutex mutex;
    static std::deque<std::function<void()>> waiting;
    static int helpers = 0;
    const int most = parallelCores() - 1;
    if (most < 1) {
        return false;
    }
    const auto help = [] {
        for (;;) {
            std::function<void()> next;
            {
                const std::scoped_lock lock(mutex);
                if (waiting.empty()) {
                    --helpers;
                    return;
                }
                next = std::move(waiting.front());
                waiting.pop_front();
            }
            next();
        }
    };
    std::unique_lock lock(mutex);
    waiting.push_back(std::move(job));
    if (helpers < most) {
        ++helpers;
        lock.unlock();
        if (startHelpers(1, help) == 0) {
            lock.lock();
            --helpers;
        }
    }
    return true;
}

void Batch::add(double size, std::function<void()> job) {
    {
        const std::scoped_lock lock(mutex_);
        waiting_.push_back({size, std::move(job)});
        std::ranges::push_heap(waiting_, {}, &Job::size);
    }
    changed_.notify_one();
    // The helpers start with the first job, so that a frame with nothing to make costs nothing. One core is
    // left to the caller while it adds more.
    if (!started_) {
        started_ = true;
        addHelpers(parallelCores() - 1);
    }
}

void Batch::addHelpers(int count) {
    const int helpers = startHelpers(count, [this] { help(); });
    const std::scoped_lock lock(mutex_);
    helpers_ += helpers;
}

void Batch::finish() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    changed_.notify_all();
    if (const int spare = parallelCores() - helpers_; !waiting_.empty() && spare > 0) {
        lock.unlock();
        addHelpers(spare);
        lock.lock();
    }
    if (helpers_ == 0 && !waiting_.empty()) {
        if (crew().contains(QThread::currentThread())) {
            lock.unlock();
            runJobs();
            lock.lock();
        } else {
            // The crew is busy, yet the jobs wait for one of its threads rather than run here: Qt shares out
            // the fills of a thread outside the crew, and lays some pixels a level apart when it does, so a
            // sprite would come out otherwise than the same sprite made by the crew.
            ++helpers_;
            lock.unlock();
            crew().start([this] { help(); });
            lock.lock();
        }
    }
    changed_.wait(lock, [this] { return helpers_ == 0; });
    closing_ = false;
    started_ = false;
}

void Batch::runJobs() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !waiting_.empty() || closing_; });
            if (waiting_.empty()) {
                return;
            }
            std::ranges::pop_heap(waiting_, {}, &Job::size);
            job = std::move(waiting_.back().work);
            waiting_.pop_back();
        }
        job();
    }
}

void Batch::help() {
    runJobs();
    const std::scoped_lock lock(mutex_);
    --helpers_;
    changed_.notify_all();
}

}  // namespace marovelle
