/*
 * Keeps named handlers tied to their owners, blanking an entry on removal and erasing it at the
 * next `add` or `run`.
 */
#include "stage/roster.h"

#include <algorithm>

namespace marovelle {

void Roster::add(Clip& owner, std::string name, Handler handler) {
    dropEnded();
    const auto same = [&](const auto& entry) { return entry->owner.get() == &owner && entry->name == name; };
    if (name.empty() || std::ranges::none_of(entries_, same)) {
        entries_.push_back(
            std::make_shared<Entry>(Entry{Ref<Clip>(owner), std::move(name), std::move(handler)}));
    }
}

void Roster::remove(const Clip& owner, std::string_view name) {
    for (const auto& entry : entries_) {
        if (entry->owner.get() == &owner && entry->name == name) {
            entry->owner = {};
        }
    }
}

void Roster::run(const EventInfo& info) {
    dropEnded();
    // Handlers may add or remove entries, so the loop walks a copy; its shared pointers keep a
    // running handler alive even if its entry is erased.
    for (const auto& entry : std::vector(entries_)) {
        if (entry->owner) {
            entry->handler(info);
        }
    }
}

void Roster::dropEnded() {
    std::erase_if(entries_, [](const auto& entry) { return !entry->owner; });
}

}  // namespace marovelle
