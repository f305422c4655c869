#include "render/parallel.h"

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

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

}  // namespace marovelle
