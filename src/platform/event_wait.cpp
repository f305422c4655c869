/*
 * Runs the event loop until a condition holds or a timer ends, testing the condition after each
 * round of events.
 */
#include "platform/event_wait.h"

#include <QCoreApplication>
#include <QTimer>

namespace marovelle {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(patience);
    while (!done() && deadline.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // `processEvents` leaves objects given to `deleteLater` alone, so they are deleted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

}  // namespace marovelle
