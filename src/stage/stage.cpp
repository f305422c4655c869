/*
 * Turns outside calls into events for the clip tree, each wrapped in `run`. Removed clips wait in
 * `discarded_` until the outermost event ends, so raw clip pointers stay valid within it. A press
 * remembers its chain of clips by finger, and the matching release compares that chain with the
 * one under the finger to find the clicks. Changes to the focus or quality set `dirty_`, which
 * painting clears.
 */
#include "stage/stage.h"

#include <algorithm>

#include "stage/text_field.h"

namespace marovelle {
namespace {

std::vector<Clip*> chainFrom(Clip& target) {
    std::vector<Clip*> chain;
    for (Clip* clip = &target; clip != nullptr; clip = clip->parent()) {
        chain.push_back(clip);
    }
    return chain;
}

}  // namespace

// Takes the keyboard away while the focused field still exists, as the clips are destroyed after
// this body.
Stage::~Stage() {
    setFocus(nullptr);
}

void Stage::run(const Action& action) {
    ++eventDepth_;
    action();
    if (--eventDepth_ == 0) {
        // This must precede the clearing below, because the focused field may itself be among the
        // discarded clips.
        if (focus_ != nullptr && !focus_->shown()) {
            setFocus(nullptr);
        }
        discarded_.clear();
    }
}

void Stage::tick(double elapsedMilliseconds) {
    if (!active_) {
        return;
    }
    run([&] {
        // Counted before anything runs, so that `advanceClips` can pass over clips whose
        // `startedInTick_` is this tick.
        ++ticks_;
        runTimers(elapsedMilliseconds);
        loops_.run();
        advanceClips();
        // What a shown clip moved for after the tick before the last is where it now rests, unless it moved
        // again since: painted once more, it is seen at rest.
        ++settled_;
        // A move noted while `settled_` was 5 matches when it reaches 7. The initial -2 never
        // matches, since the first value tested is -1.
        if (std::ranges::count(movedAfter_, settled_ - 2) != 0) {
            dirty_ = true;
        }
    });
}

void Stage::runTimers(double elapsedMilliseconds) {
    // After a long stall the timers do not try to make up all of the lost time.
    constexpr double longestCatchUp = 250;
    const double end = now_ + std::clamp(elapsedMilliseconds, 0.0, longestCatchUp);
    while (now_ < end) {
        // Time goes in steps of at most 1 ms while there are timers, so handlers see `now_` close
        // to their due time. A tick of 41.67 ms takes 42 steps, the last a short one; without
        // timers it takes one.
        now_ = timers_.empty() ? end : std::min(now_ + 1, end);
        timers_.run();
    }
}

void Stage::advanceClips() {
    // Advancing a clip may change `playing_`, hence the copy. Each clip is tested again at its
    // turn, as an earlier one may have ended or stopped it.
    for (const Ref<Clip>& clip : std::vector(playing_)) {
        if (clip && clip->playing_ && clip->startedInTick_ != ticks_) {
            clip->advance();
        }
    }
    std::erase_if(playing_, [](const Ref<Clip>& clip) {
        if (clip) {
            // The flag is brought into line in the same pass that drops stopped clips from the
            // list, so the two agree afterwards.
            clip->scheduledToPlay_ = clip->playing_;
        }
        return !clip || !clip->playing_;
    });
}

Clip& Stage::clipAt(Point at) const {
    Clip* target = root_->hit(at, false);
    return target != nullptr ? *target : *root_;
}

void Stage::press(Point at, int finger) {
    if (!active_) {
        return;
    }
    run([&] {
        // A second press by a finger that was never released drops the first one without a click.
        endPress(finger);
        pointer_ = at;
        const EventInfo info{at, finger, &clipAt(at)};
        const std::vector<Clip*> chain = chainFrom(*info.target);
        presses_.push_back({finger, {}});
        // The whole chain is held, and the focus settled, before the first handler runs, so
        // handlers find the new state complete.
        for (Clip* clip : chain) {
            presses_.back().chain.emplace_back(*clip);
            clip->setHeld(true);
        }
        auto* field = dynamic_cast<TextField*>(info.target);
        setFocus(field != nullptr && field->editable() ? field : nullptr);
        for (Clip* clip : chain) {
            clip->fire(Event::press, info);
        }
        listeners_[Event::press].run(info);
    });
}

void Stage::move(Point at, int finger) {
    // With several fingers down, only the latest moves the pointer; with none down, any does.
    if (presses_.empty() || presses_.back().finger == finger) {
        pointer_ = at;
    }
}

void Stage::release(Point at, int finger) {
    if (!active_) {
        return;
    }
    run([&] {
        // Comes before `endPress`, since `move` must still find this finger among the presses.
        move(at, finger);
        const EventInfo info{at, finger, &clipAt(at)};
        const std::vector<Clip*> chain = chainFrom(*info.target);
        const std::vector<Ref<Clip>> pressed = endPress(finger);
        for (Clip* clip : chain) {
            clip->fire(Event::release, info);
        }
        listeners_[Event::release].run(info);
        for (const Ref<Clip>& clip : pressed) {
            // A click needs the clip in both chains: pressing one button and releasing on its
            // neighbour clicks neither, but does click the panel that holds them.
            if (clip && std::ranges::count(chain, clip.get()) != 0) {
                clip->fire(Event::click, info);
            }
        }
    });
}

std::vector<Ref<Clip>> Stage::endPress(int finger) {
    const auto press = std::ranges::find(presses_, finger, &Press::finger);
    if (press == presses_.end()) {
        return {};
    }
    // The chain is taken out before its entry is erased, because the caller still needs it to find
    // clicks.
    std::vector<Ref<Clip>> chain = std::move(press->chain);
    presses_.erase(press);
    for (const Ref<Clip>& clip : chain) {
        if (clip) {
            clip->setHeld(false);
        }
    }
    return chain;
}

void Stage::cancelPresses() {
    run([&] {
        while (!presses_.empty()) {
            // The latest finger goes first, and the list is read afresh each time because
            // listeners may change it.
            const int finger = presses_.back().finger;
            endPress(finger);
            listeners_[Event::release].run({pointer_, finger, nullptr});
        }
    });
}

void Stage::key(Event key) {
    if (active_) {
        run([&] { listeners_[key].run(); });
    }
}

void Stage::setActive(bool active) {
    if (active == active_) {
        return;
    }
    run([&] {
        // Presses end while `active_` still has its old value, so release listeners run before the
        // switch shows.
        cancelPresses();
        active_ = active;
        listeners_[active ? Event::activate : Event::deactivate].run();
    });
}

TextField* Stage::focus() const {
    // A removed field can stay in `focus_` until the event ends; callers get null meanwhile.
    return focus_ != nullptr && !focus_->removed() ? focus_ : nullptr;
}

void Stage::setFocus(TextField* field) {
    if (field != focus_) {
        focus_ = field;
        dirty_ = true;
        device.system.editText(field);
    }
}

void Stage::setQuality(Quality quality) {
    // Keeps a repaint that is already due, even if the quality stays the same.
    dirty_ = dirty_ || quality != quality_;
    quality_ = quality;
}

void Stage::paint(Canvas& canvas) {
    root_->paint(canvas, {}, {});
    dirty_ = false;
}

}  // namespace marovelle
