#include "render/parallel.h"

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace marovelle {
namespace {

int usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return std::max(1, CPU_COUNT(&cores));
    }
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

// Helpers that wait for work, and take turns at it with the thread that hands it out.
class Crew {
public:
    static Crew& shared() {
        static Crew crew;
        return crew;
    }

    int size() const { return static_cast<int>(helpers_.size()) + 1; }

    void run(int count, const std::function<void(int)>& work) {
        const std::unique_lock alone(busy_, std::try_to_lock);
        if (!alone.owns_lock() || helpers_.empty() || count < 2) {
            for (int i = 0; i < count; ++i) {
                work(i);
            }
            return;
        }
        {
            const std::lock_guard lock(mutex_);
            work_ = &work;
            count_ = count;
            next_ = 0;
            ++job_;
        }
        wake_.notify_all();
        takeTurns(work, count);
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return working_ == 0; });
        work_ = nullptr;
        count_ = 0;
    }

private:
    Crew() {
        const int helpers = usableCores() - 1;
        for (int i = 0; i < helpers; ++i) {
            helpers_.emplace_back([this] { help(); });
        }
    }

    ~Crew() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& helper : helpers_) {
            helper.join();
        }
    }

    void takeTurns(const std::function<void(int)>& work, int count) {
        for (int i = next_++; i < count; i = next_++) {
            work(i);
        }
    }

    void help() {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
            if (stopping_) {
                return;
            }
            seen = job_;
            if (work_ == nullptr) {
                continue;
            }
            const std::function<void(int)>& work = *work_;
            const int count = count_;
            ++working_;
            lock.unlock();
            takeTurns(work, count);
            lock.lock();
            if (--working_ == 0) {
                finished_.notify_one();
            }
        }
    }

    std::mutex busy_;  // held while a call is under way
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    const std::function<void(int)>* work_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_ = 0;
    std::uint64_t job_ = 0;
    int working_ = 0;  // helpers between taking the work and leaving it
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};

}  // namespace

void inParallel(int count, const std::function<void(int)>& work) {
    Crew::shared().run(count, work);
}

int parallelCores() {
    return Crew::shared().size();
}

}  // namespace marovelle
