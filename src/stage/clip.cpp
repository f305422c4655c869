#include "stage/clip.h"

#include <algorithm>
#include <cmath>

#include "stage/stage.h"

namespace marovelle {
namespace {

// How much a matrix stretches along one of its axes. Every moving clip asks it four times a frame, and a
// library's careful hypotenuse costs several times as much as this, to no visible end: only a millionth is
// told apart here. `Matrix::scaleX` stays careful, because the scale a zooming sprite is made at is rounded
// to steps, and a last bit more could put it on the next one.
double lengthOf(double x, double y) {
    return std::sqrt(x * x + y * y);
}

Motion motionBetween(const Matrix& before, const Matrix& now) {
    if (before == now) {
        return Motion::still;
    }
    const double growth = std::abs(lengthOf(before.a, before.b) - lengthOf(now.a, now.b)) +
                          std::abs(lengthOf(before.c, before.d) - lengthOf(now.c, now.d));
    return growth < 1e-6 ? Motion::moving : Motion::zooming;
}

}  // namespace

Clip::Clip(Place place)
    : stage_(place.stage), parent_(place.parent), name_(std::move(place.name)), settledIn_(stage_.settled_) {
    if (parent_ == nullptr) {
        stage_.root_ = this;
    }
}

Clip::~Clip() {
    if (link_) {
        *link_ = nullptr;
    }
}

const std::shared_ptr<Clip*>& Clip::link() {
    if (!link_) {
        link_ = std::make_shared<Clip*>(removed_ ? nullptr : this);
    }
    return link_;
}

bool Clip::contains(const Clip& other) const {
    return &other == this || (other.parent_ != nullptr && contains(*other.parent_));
}

Clip& Clip::adopt(std::unique_ptr<Clip> child) {
    child->parent_ = this;
    child->order_ = declared_++;
    if (removed_) {
        child->retire();
    }
    markDirty();
    return *children_.emplace_back(std::move(child));
}

std::size_t Clip::depth() const {
    if (parent_ == nullptr) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    return static_cast<std::size_t>(std::ranges::find(siblings, this, &std::unique_ptr<Clip>::get) -
                                    siblings.begin());
}

std::unique_ptr<Clip> Clip::detach() {
    markDirty();
    const auto slot = parent_->children_.begin() + static_cast<std::ptrdiff_t>(depth());
    std::unique_ptr<Clip> self = std::move(*slot);
    parent_->children_.erase(slot);
    return self;
}

void Clip::retire() {
    removed_ = true;
    playing_ = false;
    if (link_) {
        *link_ = nullptr;
    }
    if (placeLink_ && *placeLink_ == this) {
        *placeLink_ = nullptr;
    }
    for (const auto& child : children_) {
        child->retire();
    }
}

void Clip::remove() {
    if (!removed_ && parent_ != nullptr) {
        stage_.discard(detach());
        retire();
    }
}

void Clip::removeChildren() {
    while (!removed_ && !children_.empty()) {
        children_.back()->remove();
    }
}

void Clip::raise() {
    if (parent_ != nullptr) {
        setDepth(parent_->children_.size());
    }
}

void Clip::setDepth(std::size_t depth) {
    if (removed_ || parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    const std::size_t now = this->depth();
    if (now < siblings.size() && now != std::min(depth, siblings.size() - 1)) {
        std::unique_ptr<Clip> self = detach();
        const auto index = static_cast<std::ptrdiff_t>(std::min(depth, siblings.size()));
        siblings.insert(siblings.begin() + index, std::move(self));
    }
}

Clip* Clip::findChild(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
    }
    for (const auto& child : children_) {
        if (Clip* found = child->name_.empty() ? child->findChild(name) : nullptr) {
            return found;
        }
    }
    return nullptr;
}

Clip* Clip::findPath(std::initializer_list<std::string_view> names) const {
    Clip* found = nullptr;
    for (const std::string_view name : names) {
        found = (found != nullptr ? found : this)->findChild(name);
        if (found == nullptr) {
            break;
        }
    }
    return found;
}

void Clip::setScale(double scaleX, double scaleY) {
    changePlace(scaleX_, scaleX);
    changePlace(scaleY_, scaleY);
}

void Clip::setVisible(bool visible) {
    if (visible_ != visible) {
        visible_ = visible;
        if (visible) {
            beginAtRest();
        }
        if (parent_ != nullptr) {
            parent_->markDirty();
        }
    }
}

// Shown again, or handed to another holder, the clip and all that it shows appear at rest wherever they were
// moved meanwhile. Their moves while it was hidden were not seen, so no tick would mark the stage to be
// painted once they are over. A clip that is hidden itself starts afresh when it is shown.
void Clip::beginAtRest() {
    settledIn_ = stage_.settled_;
    earlierAfter_ = laterAfter_ = never;
    for (const auto& child : children_) {
        if (child->visible_) {
            child->beginAtRest();
        }
    }
}

bool Clip::shown() const {
    return visible_ && !removed_ && (parent_ == nullptr || parent_->shown());
}

void Clip::markDirty() {
    if (!stage_.dirty_ && shown()) {
        stage_.dirty_ = true;
    }
}

Matrix Clip::stageMatrix() const {
    return parent_ == nullptr ? matrix() : parent_->stageMatrix() * matrix();
}

Rect Clip::boundsUnder(const Matrix& matrix) const {
    if (hitBox_) {
        return matrix.map(*hitBox_);
    }
    Rect box = matrix.map(ownBounds());
    for (const auto& child : children_) {
        box = box.united(child->boundsUnder(matrix * child->matrix()));
    }
    return mask_ ? box.intersected(matrix.map(mask_->box)) : box;
}

Clip* Clip::hit(Point inParent, bool onlyHitBoxes) {
    if (!visible_ || pointerThrough_) {
        return nullptr;
    }
    const Matrix own = matrix();
    if (!own.usable()) {
        return nullptr;
    }
    const Point point = own.inverted().map(inParent);
    if (mask_ && !mask_->box.contains(point)) {
        return nullptr;
    }
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        if (Clip* found = (*child)->hit(point, onlyHitBoxes || hitBox_)) {
            return found;
        }
    }
    const bool taken = hitBox_ ? hitBox_->contains(point) : !onlyHitBoxes && covers(point);
    return taken ? this : nullptr;
}

// Whether a clip moves is whether it lies elsewhere than it did at the end of the tick before the last, as
// it was placed then, and all above it: moved in the last tick, or since. Painting changes none of that.
void Clip::paint(Canvas& canvas, const Placement& outer, const Matrix& outerBefore) const {
    if (!visible_ || !(alpha_ > 0)) {
        return;
    }
    Placement placement{outer.matrix * matrix_, outer.alpha * std::min(alpha_, 1.0), outer.tint.after(tint_)};
    if (!placement.matrix.usable()) {
        return;
    }
    const Matrix before = outerBefore * placedBefore(stage_.settled_);
    placement.motion = motionBetween(before, placement.matrix);
    if (mask_) {
        canvas.pushMask(*mask_, placement.matrix);
    }
    draw(canvas, placement);
    for (const auto& child : children_) {
        child->paint(canvas, placement, before);
    }
    if (mask_) {
        canvas.popMask();
    }
}

// How the clip was placed at the end of the tick before the last of those that have ended.
Matrix Clip::placedBefore(long settled) const {
    if (earlierAfter_ >= settled - 1) {
        return earlier_;
    }
    return laterAfter_ >= settled - 1 ? later_ : matrix_;
}

// Called before the clip is placed anew. The first move after the end of a tick keeps how it was placed then.
void Clip::notePlacing() {
    const long after = stage_.settled_;
    if (after == settledIn_) {
        return;
    }
    if (stage_.movedAfter_[1] != after && shown()) {
        stage_.movedAfter_[0] = std::exchange(stage_.movedAfter_[1], after);
    }
    if (after != laterAfter_) {
        earlier_ = later_;
        earlierAfter_ = laterAfter_;
        later_ = matrix_;
        laterAfter_ = after;
    }
}

void Clip::on(Event event, Handler handler, std::string name) {
    const auto same = [&](const auto& each) { return each->event == event && each->name == name; };
    if (name.empty() || std::ranges::none_of(listeners_, same)) {
        listeners_.push_back(
            std::make_shared<Listener>(Listener{event, std::move(name), std::move(handler)}));
    }
}

void Clip::off(Event event, std::string_view name) {
    std::erase_if(listeners_, [&](const auto& each) { return each->event == event && each->name == name; });
}

bool Clip::listensTo(Event event) const {
    return std::ranges::any_of(listeners_, [&](const auto& each) { return each->event == event; });
}

void Clip::fire(Event event, const EventInfo& info) {
    for (const auto& listener : std::vector(listeners_)) {
        if (listener->event == event && std::ranges::count(listeners_, listener) != 0) {
            listener->handler(info);
        }
    }
}

void Clip::raiseEvent(Event event) {
    stage_.run([&] { fire(event, {stage_.pointer(), 0, this}); });
}

void Clip::onStage(Event event, Handler handler, std::string name) {
    stage_.listeners_[event].add(*this, std::move(name), std::move(handler));
}

void Clip::offStage(Event event, std::string_view name) {
    stage_.listeners_[event].remove(*this, name);
}

void Clip::startLoop(std::string name, Action eachTick) {
    stage_.loops_.add(*this, std::move(name), std::move(eachTick));
}

void Clip::stopLoop(std::string_view name) {
    stage_.loops_.remove(*this, name);
}

void Clip::startTimer(std::string name, double milliseconds, Action eachPeriod) {
    const double period = std::max(1.0, milliseconds);
    const Stage& stage = stage_;
    stage_.timers_.add(
        *this, std::move(name),
        [&stage, period, due = stage.now() + period, action = std::move(eachPeriod)]() mutable {
            if (stage.now() >= due) {
                due += period;
                action();
            }
        });
}

void Clip::stopTimer(std::string_view name) {
    stage_.timers_.remove(*this, name);
}

void Clip::runAsEvent(const Action& action) {
    stage_.run(action);
}

}  // namespace marovelle
