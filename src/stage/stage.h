#pragma once
// The 850 x 500 stage: it owns the display tree and turns ticks, fingers and keys into events for it.
// A window or a script drives it from outside, and paints it when it says that something changed.

#include <array>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "stage/clip.h"
#include "stage/device.h"
#include "stage/roster.h"

namespace marovelle {

class TextField;

constexpr int ticksPerSecond = 24;
constexpr double tickMilliseconds = 1000.0 / ticksPerSecond;

class Stage {
public:
    explicit Stage(const Device& services) : device(services) {}
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage();

    const Device device;

    // Makes the one root clip.
    template <class T = Clip, class... Args>
    T& makeRoot(Args&&... args) {
        ownedRoot_ = std::make_unique<T>(Place{*this, nullptr, {}}, std::forward<Args>(args)...);
        return static_cast<T&>(*ownedRoot_);
    }
    Clip& root() const { return *root_; }

    // The stage's one T, made from the device when first asked for: how a table in `assets/` is read once.
    template <class T>
    T& once() {
        std::shared_ptr<void>& kept = singles_[typeid(T)];
        if (!kept) {
            kept = std::make_shared<T>(device);
        }
        return *static_cast<T*>(kept.get());
    }

    // --- Events from outside

    // Runs the timers that fall due in the time since the last tick, then the loops, then advances the
    // clips that are playing. Does nothing in the background.
    void tick(double elapsedMilliseconds = tickMilliseconds);

    void press(Point at, int finger = 0);
    void move(Point at, int finger = 0);
    void release(Point at, int finger = 0);

    // Ends every press without a click; only the stage's listeners hear of it.
    void cancelPresses();

    // `Event::backKey`, `menuKey` or `enterKey`.
    void key(Event key);
    void setActive(bool active);

    // Runs any other outside call as an event: clips that it removes are freed when it ends.
    void run(const Action& action);

    // --- What the game may ask

    long ticks() const { return ticks_; }
    double now() const { return now_; }  // milliseconds in the foreground
    bool active() const { return active_; }

    // Where a finger last was. With several down, the one that came last leads.
    Point pointer() const { return pointer_; }
    bool pointerDown() const { return !presses_.empty(); }

    // The clip that would take a press there: the root if no other does.
    Clip& clipAt(Point at) const;

    TextField* focus() const;
    void setFocus(TextField* field);

    Quality quality() const { return quality_; }
    void setQuality(Quality quality);

    // --- Painting

    bool dirty() const { return dirty_; }
    void paint(Canvas& canvas);

private:
    friend class Clip;

    // A finger that is down, with the clip it landed on and those above that.
    struct Press {
        int finger;
        std::vector<Ref<Clip>> chain;
    };

    void discard(std::unique_ptr<Clip> clip) { discarded_.push_back(std::move(clip)); }
    void runTimers(double elapsedMilliseconds);
    void advanceClips();
    std::vector<Ref<Clip>> endPress(int finger);

    std::map<std::type_index, std::shared_ptr<void>> singles_;
    std::unique_ptr<Clip> ownedRoot_;
    Clip* root_ = nullptr;  // known while the root is still being made
    std::vector<std::unique_ptr<Clip>> discarded_;
    std::vector<Ref<Clip>> playing_;
    std::map<Event, Roster> listeners_;
    Roster loops_;
    Roster timers_;
    std::vector<Press> presses_;
    Point pointer_;
    TextField* focus_ = nullptr;
    Quality quality_ = Quality::medium;
    long ticks_ = 0;
    long settled_ = 0;  // how many ticks have ended
    // The last two values of `settled_` after which a shown clip was moved.
    std::array<long, 2> movedAfter_{-2, -2};
    double now_ = 0;
    int eventDepth_ = 0;
    bool active_ = true;
    bool dirty_ = true;
};

}  // namespace marovelle
