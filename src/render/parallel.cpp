#include "render/parallel.h"

#include <QSemaphore>
#include <QThreadPool>
#include <atomic>

namespace marovelle {

void inParallel(int count, const std::function<void(int)>& work) {
    std::atomic<int> next = 0;
    const auto takeTurns = [&] {
        for (int i = next++; i < count; i = next++) {
            work(i);
        }
    };
    QSemaphore finished;
    int workers = 0;
    while (workers + 1 < count && QThreadPool::globalInstance()->tryStart([&] {
        takeTurns();
        finished.release();
    })) {
        ++workers;
    }
    takeTurns();
    finished.acquire(workers);
}

}  // namespace marovelle
