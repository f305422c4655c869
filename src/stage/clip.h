#pragma once
// A node of the display tree: a place, children, numbered frames and listeners. Every screen, panel,
// button and limb is one. A subclass holds its children as members, in back-to-front order:
//
//     Button& closebt = add<Button>("closebt", ...);
//
// A clip that is removed stays in memory until the current event ends, so a handler may close its own
// panel or leave the screen and go on running.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "stage/canvas.h"
#include "stage/geometry.h"

namespace marovelle {

class Clip;
class Stage;

enum class Event { press, release, click, change, backKey, menuKey, enterKey, activate, deactivate };

struct EventInfo {
    Point at;  // on the stage
    int finger = 0;
    Clip* target = nullptr;  // the clip that took the pointer; null if it was cancelled
};

// What to do on an event. It may take the `EventInfo` or nothing.
class Handler {
public:
    template <class Function>
    Handler(Function function) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_invocable_v<Function&, const EventInfo&>) {
            function_ = std::move(function);
        } else {
            function_ = [call = std::move(function)](const EventInfo&) mutable { call(); };
        }
    }
    void operator()(const EventInfo& info) const { function_(info); }

private:
    std::function<void(const EventInfo&)> function_;
};

using Action = std::function<void()>;

// Where a clip is being made: the first argument of every clip's constructor, supplied by `add`.
struct Place {
    Stage& stage;
    Clip* parent;
    std::string name;
};

// Points at a clip for as long as that is on the stage, and is null from then on.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T& clip) : link_(clip.link()) {}
    explicit Ref(std::shared_ptr<Clip*> link) : link_(std::move(link)) {}

    T* get() const { return link_ ? static_cast<T*>(*link_) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return link_ && *link_; }

private:
    std::shared_ptr<Clip*> link_;
};

class Clip {
public:
    explicit Clip(Place place);
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
    virtual ~Clip();

    // --- The tree. A clip without a name is only a grouping: its children count as its parent's.

    const std::string& name() const { return name_; }
    Stage& stage() const { return stage_; }
    Clip* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Clip>>& children() const { return children_; }
    bool removed() const { return removed_; }
    bool contains(const Clip& other) const;

    // Makes a child in front of the others.
    template <class T = Clip, class... Args>
    T& add(std::string name, Args&&... args) {
        return static_cast<T&>(
            adopt(std::make_unique<T>(Place{stage_, this, std::move(name)}, std::forward<Args>(args)...)));
    }

    // Like `add`, for a child that two frames or screens have in common: if the one being left has a
    // child of this name and kind, it is taken over as it is.
    template <class T, class... Args>
    T& share(std::string name, Args&&... args) {
        if (auto* kept = dynamic_cast<T*>(outgoingChild(name))) {
            adopt(kept->detach());
            kept->beginAtRest();
            return *kept;
        }
        return add<T>(std::move(name), std::forward<Args>(args)...);
    }

    void remove();
    void removeChildren();
    void raise();

    // Moves this clip to that place among its parent's children; 0 is the back.
    void setDepth(std::size_t depth);
    std::size_t depth() const;

    // The child of that name and kind, or null.
    template <class T = Clip>
    T* find(std::string_view name) const {
        return dynamic_cast<T*>(findChild(name));
    }

    // A child's child, and so on; null if any of them is missing.
    Clip* findPath(std::initializer_list<std::string_view> names) const;

    // The nearest clip of that kind above this one, or null.
    template <class T>
    T* host() const {
        for (Clip* above = parent_; above != nullptr; above = above->parent_) {
            if (auto* found = dynamic_cast<T*>(above)) {
                return found;
            }
        }
        return nullptr;
    }

    // --- Place and look

    Point position() const { return position_; }
    double x() const { return position_.x; }
    double y() const { return position_.y; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    const Tint& tint() const { return tint_; }

    void moveTo(Point position) { changePlace(position_, position); }
    void moveTo(double x, double y) { moveTo({x, y}); }
    void setX(double x) { moveTo(x, position_.y); }
    void setY(double y) { moveTo(position_.x, y); }
    void setScale(double scaleX, double scaleY);
    void setScale(double scale) { setScale(scale, scale); }
    void setRotation(double degrees) { changePlace(rotation_, degrees); }
    void setAlpha(double alpha) { change(alpha_, alpha); }
    void setTint(Tint tint) { change(tint_, tint); }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    // Nothing of this clip is drawn or hit outside the mask.
    void setMask(std::optional<RoundRect> mask) { change(mask_, mask); }

    // Visible, as is everything above it.
    bool shown() const;

    Matrix matrix() const { return matrix_; }
    Matrix stageMatrix() const;
    Point fromStage(Point point) const { return stageMatrix().inverted().map(point); }

    // The box round everything in the clip, hidden children included; its hit box if it has one.
    Rect localBounds() const { return boundsUnder(Matrix{}); }
    Rect stageBounds() const { return boundsUnder(stageMatrix()); }
    bool overlaps(const Clip& other) const { return stageBounds().overlaps(other.stageBounds()); }

    // --- Frames. A clip starts stopped on frame 1; playing past its length goes back to frame 1.

    int frame() const { return frame_; }
    bool playing() const { return playing_; }
    void play();
    void stop() { playing_ = false; }

    // A jump makes the frame's children and runs its script before it returns, unless that frame is
    // already shown. A label that the clip does not have changes nothing.
    void stopAt(int frame);
    void stopAt(std::string_view label);
    void playFrom(int frame);
    void playFrom(std::string_view label);

    void setLength(int frames);
    void label(std::string name, int frame);
    std::optional<int> frameOf(std::string_view label) const;
    void script(int frame, Action action);

    // Playing stops on reaching this frame.
    void restOn(int frame);

    // A child that exists only on frames first..last and comes back fresh each time, at the depth it would
    // have had from `add`. The arguments are copied; pass references with `std::ref`.
    template <class T, class... Args>
    Ref<T> place(int first, int last, std::string name, Args... args) {
        return Ref<T>(placeChild(first, last, [this, name = std::move(name), args...]() mutable {
            return std::make_unique<T>(Place{stage_, this, name}, args...);
        }));
    }

    // --- The pointer. An event goes to the clip that takes the pointer, then to each clip above it.

    // Inside this box the clip takes the pointer whatever it draws, and outside it does not. Of its
    // children, only those with boxes of their own are still tried.
    void setHitBox(std::optional<Rect> box) { hitBox_ = box; }
    const std::optional<Rect>& hitBox() const { return hitBox_; }

    // The clip and its children are passed over, so whatever lies beneath takes the pointer.
    void letPointerThrough(bool through = true) { pointerThrough_ = through; }

    // A listener with a name is added only once, and can be taken away again by that name.
    void on(Event event, Handler handler, std::string name = {});
    void off(Event event, std::string_view name);
    void onPress(Handler handler) { on(Event::press, std::move(handler)); }
    bool listensTo(Event event) const;

    // --- What follows ends with this clip. A name that is already running is not started again.

    // Hears the event wherever on the stage it happens. A cancelled press is heard as a release.
    void onStage(Event event, Handler handler, std::string name = {});
    void offStage(Event event, std::string_view name);

    void startLoop(std::string name, Action eachTick);
    void stopLoop(std::string_view name);
    void startTimer(std::string name, double milliseconds, Action eachPeriod);
    void stopTimer(std::string_view name);

    // Wraps a callback from outside the stage, such as a server's reply, as an event of its own that is
    // dropped if this clip has gone by then.
    template <class Function>
    auto whileAlive(Function function) {
        return [self = Ref<Clip>(*this), function = std::move(function)](auto&&... args) mutable {
            if (self) {
                self->runAsEvent([&] { function(std::forward<decltype(args)>(args)...); });
            }
        };
    }

    const std::shared_ptr<Clip*>& link();

protected:
    // The script of a child made by `place`: runs once it is on the stage, and may jump.
    virtual void enter() {}

    // Lays the clip out for `frame()`. Called on every change of frame, before the frame's script.
    virtual void arrange() {}

    // A finger has come down on this clip or one inside it, or has let go again.
    virtual void setHeld(bool /*held*/) {}

    // The clip's own drawing, beneath its children.
    virtual void draw(Canvas& /*canvas*/, const Placement& /*placement*/) const {}
    virtual Rect ownBounds() const { return {}; }
    virtual bool covers(Point /*point*/) const { return false; }

    void markDirty();

    // Tells this clip's own listeners.
    void raiseEvent(Event event);

    template <class T>
    void change(T& member, const T& value) {
        if (!(member == value)) {
            member = value;
            markDirty();
        }
    }

private:
    friend class Stage;
    struct Timeline;

    template <class T>
    void changePlace(T& member, const T& value) {
        if (!(member == value)) {
            notePlacing();
            member = value;
            matrix_ = Matrix::placing(position_, scaleX_, scaleY_, rotation_);
            markDirty();
        }
    }
    void notePlacing();
    void beginAtRest();

    struct Listener {
        Event event;
        std::string name;
        Handler handler;
    };
    using Factory = std::function<std::unique_ptr<Clip>()>;

    Clip& adopt(std::unique_ptr<Clip> child);
    std::unique_ptr<Clip> detach();
    void retire();
    Clip* findChild(std::string_view name) const;
    Clip* outgoingChild(std::string_view name) const;
    Rect boundsUnder(const Matrix& matrix) const;
    Clip* hit(Point inParent, bool onlyHitBoxes);
    void paint(Canvas& canvas, const Placement& outer, const Matrix& outerBefore) const;
    Matrix placedBefore(long ticks) const;
    void fire(Event event, const EventInfo& info);
    void runAsEvent(const Action& action);

    Timeline& timeline();
    std::shared_ptr<Clip*> placeChild(int first, int last, Factory factory);
    void jump(int frame);
    std::vector<Ref<Clip>> exchangeChildren();
    void advance();

    Stage& stage_;
    Clip* parent_;
    std::string name_;
    std::vector<std::unique_ptr<Clip>> children_;
    std::vector<std::shared_ptr<Listener>> listeners_;
    std::shared_ptr<Timeline> timeline_;
    std::shared_ptr<Clip*> link_;
    std::shared_ptr<Clip*> placeLink_;  // what `place` handed out for this clip

    Point position_;
    double scaleX_ = 1;
    double scaleY_ = 1;
    double rotation_ = 0;
    Matrix matrix_;  // of those four, worked out as they change
    // How the clip was placed before it was moved after the end of a tick, for the last two ticks after
    // which it was: what tells a paint whether it moves. Moves before the first tick has ended since the
    // clip was made, or it or a holder was shown, or it was handed to another holder, do not count.
    static constexpr long never = -2;
    long settledIn_ = never;
    Matrix earlier_;
    long earlierAfter_ = never;
    Matrix later_;
    long laterAfter_ = never;
    double alpha_ = 1;
    Tint tint_;
    std::optional<RoundRect> mask_;
    std::optional<Rect> hitBox_;

    int frame_ = 1;
    int order_ = 0;  // when its parent declared it, which gives placed children their depth
    int declared_ = 0;
    long startedInTick_ = -1;
    bool visible_ = true;
    bool playing_ = false;
    bool scheduledToPlay_ = false;
    bool pointerThrough_ = false;
    bool removed_ = false;
};

}  // namespace marovelle
