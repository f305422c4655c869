#pragma once

#include <QThreadPool>

namespace marovelle {

// Paints on at most that many cores while it lives.
class PaintingCores {
public:
    explicit PaintingCores(int count) { QThreadPool::globalInstance()->setMaxThreadCount(count); }
    ~PaintingCores() { QThreadPool::globalInstance()->setMaxThreadCount(before_); }
    PaintingCores(const PaintingCores&) = delete;
    PaintingCores& operator=(const PaintingCores&) = delete;

private:
    int before_ = QThreadPool::globalInstance()->maxThreadCount();
};

}  // namespace marovelle
