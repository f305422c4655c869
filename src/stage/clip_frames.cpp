// The half of `Clip` that deals with frames: labels, scripts, playing, and children that come and go.

#include <algorithm>
#include <map>

#include "stage/clip.h"
#include "stage/stage.h"

namespace marovelle {

// Made by the first call that needs it; until then a jump only sets the frame number and calls
// arrange.
struct Clip::Timeline {
    struct Tenant {
        int first;
        int last;
        int order;
        Factory factory;
        // One cell serves every clip this tenant makes, so a Ref from `place` goes null when the
        // child leaves and points at the new one when it returns.
        std::shared_ptr<Clip*> clip = std::make_shared<Clip*>(nullptr);

        bool belongsOn(int frame) const { return frame >= first && frame <= last; }
    };

    int length = 1;
    long jumps = 0;
    std::map<std::string, int, std::less<>> labels;
    std::multimap<int, Action> scripts;
    std::vector<Tenant> tenants;
    std::vector<Clip*> outgoing;  // only while the next frame's children are being made
};

Clip::Timeline& Clip::timeline() {
    if (!timeline_) {
        timeline_ = std::make_shared<Timeline>();
    }
    return *timeline_;
}

void Clip::setLength(int frames) {
    timeline().length = frames;
}

void Clip::label(std::string name, int frame) {
    timeline().labels[std::move(name)] = frame;
}

std::optional<int> Clip::frameOf(std::string_view label) const {
    if (timeline_) {
        if (const auto found = timeline_->labels.find(label); found != timeline_->labels.end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

void Clip::script(int frame, Action action) {
    timeline().scripts.emplace(frame, std::move(action));
}

void Clip::restOn(int frame) {
    script(frame, [this] { stop(); });
}

void Clip::play() {
    if (removed_) {
        return;
    }
    playing_ = true;
    startedInTick_ = stage_.ticks();
    if (!std::exchange(scheduledToPlay_, true)) {
        stage_.playing_.emplace_back(*this);
    }
}

// Stopping comes before the jump so that a script on the target frame can still call play and have
// the last word. playFrom likewise plays first, letting restOn stop it there.
void Clip::stopAt(int frame) {
    stop();
    jump(frame);
}

void Clip::stopAt(std::string_view label) {
    if (const auto frame = frameOf(label)) {
        stopAt(*frame);
    }
}

void Clip::playFrom(int frame) {
    play();
    jump(frame);
}

void Clip::playFrom(std::string_view label) {
    if (const auto frame = frameOf(label)) {
        playFrom(*frame);
    }
}

// With length 3 the frames run 1, 2, 3, 1; with length 1 the jump to frame 1 finds it already
// shown and does nothing.
void Clip::advance() {
    jump(frame_ >= 1 && frame_ < timeline().length ? frame_ + 1 : 1);
}

void Clip::jump(int frame) {
    if (frame == frame_) {
        return;
    }
    frame_ = frame;
    if (!timeline_) {
        arrange();
        return;
    }
    // Any script may jump on. Those still to run then belong to a frame that is gone.
    const long thisJump = ++timeline_->jumps;
    const auto arrivals = exchangeChildren();
    arrange();
    for (const Ref<Clip>& arrival : arrivals) {
        if (arrival) {
            arrival->enter();
        }
    }
    // Counting jumps, not comparing frames, also catches a script that jumps away and back.
    // Scripts of one frame run in the order they were added.
    for (auto each = timeline_->scripts.lower_bound(frame);
         timeline_->jumps == thisJump && each != timeline_->scripts.end() && each->first == frame; ++each) {
        each->second();
    }
}

std::vector<Ref<Clip>> Clip::exchangeChildren() {
    std::vector<Ref<Clip>> arrivals;
    if (removed_) {
        return arrivals;
    }
    // Leavers are gathered first but removed last, so that constructors of the new children can
    // take over parts of them through `share`.
    for (const auto& tenant : timeline_->tenants) {
        if (*tenant.clip != nullptr && !tenant.belongsOn(frame_)) {
            timeline_->outgoing.push_back(std::exchange(*tenant.clip, nullptr));
        }
    }
    for (const auto& tenant : timeline_->tenants) {
        if (*tenant.clip == nullptr && tenant.belongsOn(frame_)) {
            Clip& child = adopt(tenant.factory());
            child.order_ = tenant.order;
            // adopt put the child in front with a fresh order, so its declared order is restored
            // and sets its depth. Among siblings of orders 0, 2 and 3, a tenant of order 1 lands
            // at depth 1.
            child.setDepth(static_cast<std::size_t>(std::ranges::count_if(
                children_, [&](const auto& sibling) { return sibling->order_ < tenant.order; })));
            // Lets retire clear the cell if the child is removed early; the next exchange on a
            // frame in its range then makes it anew.
            child.placeLink_ = tenant.clip;
            *tenant.clip = &child;
            arrivals.emplace_back(child);
        }
    }
    for (Clip* leaving : std::exchange(timeline_->outgoing, {})) {
        leaving->remove();
    }
    return arrivals;
}

std::shared_ptr<Clip*> Clip::placeChild(int first, int last, Factory factory) {
    // The order is taken even if the child is not due on this frame, which keeps its depth among
    // later declarations. The link is copied out because an enter below may add tenants and move
    // the vector's elements.
    auto link =
        timeline().tenants.emplace_back(Timeline::Tenant{first, last, declared_++, std::move(factory)}).clip;
    for (const Ref<Clip>& arrival : exchangeChildren()) {
        arrival->enter();
    }
    return link;
}

Clip* Clip::outgoingChild(std::string_view name) const {
    if (parent_ == nullptr) {
        return nullptr;
    }
    if (parent_->timeline_) {
        for (const Clip* leaving : parent_->timeline_->outgoing) {
            if (Clip* found = leaving->findChild(name)) {
                return found;
            }
        }
    }
    // A nameless clip is only a grouping, so the search goes on among what its parent's own parent
    // is letting go.
    return name_.empty() ? parent_->outgoingChild(name) : nullptr;
}

}  // namespace marovelle
