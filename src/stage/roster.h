#pragma once
// Handlers that each belong to a clip and end with it: the stage's loops, timers and listeners.
// They run in the order they were added, and may come and go while they run.

#include <memory>
#include <string>
#include <vector>

#include "stage/clip.h"

namespace marovelle {

class Roster {
public:
    // Does nothing if the owner already has a handler of that name. Those without a name are always added.
    void add(Clip& owner, std::string name, Handler handler);
    void remove(const Clip& owner, std::string_view name);

    // Runs the handlers that are there now and still there when their turn comes.
    void run(const EventInfo& info = {});
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        Ref<Clip> owner;
        std::string name;
        Handler handler;
    };

    void dropEnded();

    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace marovelle
