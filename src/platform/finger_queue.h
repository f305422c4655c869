#pragma once
// Passes the fingers on to the stage, but holds a release back until one tick has seen its press, so that
// the quickest tap still counts in the loops. Whatever comes after a held release waits its turn.

#include <deque>
#include <set>

#include "stage/geometry.h"

namespace marovelle {

class Stage;

enum class FingerEvent { press, move, release };

class FingerQueue {
public:
    explicit FingerQueue(Stage& stage) : stage_(stage) {}

    void add(FingerEvent touch, Point at, int finger);

    // Call after every tick.
    void ticked();

    // Lifts every finger without a click, and forgets what was waiting.
    void cancel();

private:
    struct Entry {
        FingerEvent touch;
        Point at;
        int finger;
    };

    void deliver();

    Stage& stage_;
    std::deque<Entry> waiting_;
    std::set<int> down_;
    std::set<int> unseen_;  // pressed since the last tick
};

}  // namespace marovelle
