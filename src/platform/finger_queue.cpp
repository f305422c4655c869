/*
 * Hands touch events to the stage in the order they came, from one queue that both `add` and
 * `ticked` try to empty.
 */
#include "platform/finger_queue.h"

#include "stage/stage.h"

namespace marovelle {

void FingerQueue::add(FingerEvent touch, Point at, int finger) {
    waiting_.push_back({touch, at, finger});
    deliver();
}

void FingerQueue::ticked() {
    unseen_.clear();
    deliver();
}

void FingerQueue::cancel() {
    waiting_.clear();
    down_.clear();
    unseen_.clear();
    stage_.cancelPresses();
}

void FingerQueue::deliver() {
    while (!waiting_.empty()) {
        const auto [touch, at, finger] = waiting_.front();
        // Returning keeps the order. Of a press, release and press within one tick, the first
        // press goes out now and the rest after `ticked`.
        if (touch == FingerEvent::release && unseen_.contains(finger)) {
            return;
        }
        // The entry is copied and removed before the stage is called, so a `cancel` from inside
        // that call finds the queue in order.
        waiting_.pop_front();
        if (touch == FingerEvent::press) {
            down_.insert(finger);
            unseen_.insert(finger);
            stage_.press(at, finger);
        } else if (touch == FingerEvent::move && down_.contains(finger)) {
            stage_.move(at, finger);
        } else if (touch == FingerEvent::release && down_.erase(finger) != 0) {
            stage_.release(at, finger);
        }
    }
}

}  // namespace marovelle
