/*
 * Puts the animal hosts together from pictures and moves them by formula. `Walker` loops through
 * the frames of a gait and works out its pose from the frame in `arrange`, while `Performer` has
 * no gaits and counts ticks in `keepTime`, which its game must call.
 */
#include "minigames/mascots.h"

#include <array>

#include "stage/animation.h"

namespace marovelle {
namespace {

// `first` is the frame that carries the label and `frames` the length of one cycle. `stride` sets
// how far the feet swing, and `lean` tilts the trunk.
struct Gait {
    const char* label;
    int first;
    int frames;
    double stride;
    double lean;
};

// The frame after each gait goes back to its first.
constexpr std::array<Gait, 3> gaits{{{"still", 1, 36, 0, 0}, {"run", 38, 8, 13, 5}, {"dash", 47, 4, 18, 20}}};

// An empty name stays empty instead of becoming a bare folder path, as for a `Performer` built
// without an arm.
std::string piece(const std::string& folder, const std::string& name) {
    return name.empty() ? "" : "minigame/" + folder + "/" + name;
}

// Adds the tail before the body and returns it for `tail_`. `trunk_` has to be declared ahead of
// `tail_`, since this runs among the initialisers.
Picture& addBody(Clip& trunk, const Walker::Build& build) {
    auto& tail = trunk.add<Picture>("", piece(build.folder, "tail"), build.tail);
    trunk.add<Picture>("", piece(build.folder, "body"));
    return tail;
}

}  // namespace

Head::Head(Place place, const std::string& folder, Point position)
    : NumberedPicture(std::move(place), piece(folder, "head")) {
    moveTo(position);
}

Walker::Walker(Place place, const Build& build)
    : Clip(std::move(place)),
      speedLines_(add<Picture>("", "minigame/speed-lines")),
      backFoot_(add<Picture>("", piece(build.folder, "foot"))),
      frontFoot_(add<Picture>("", piece(build.folder, "foot"))),
      trunk_(add("")),
      tail_(addBody(trunk_, build)),
      head_(trunk_.add<Head>("head", build.folder, Point{0, build.headY})) {
    add<Picture>("", "minigame/shadow").setDepth(0);
    for (const Gait& gait : gaits) {
        label(gait.label, gait.first);
        // For "run" this is frame 46, which jumps back to 38. Holding `gait` by reference is sound
        // because the table lasts as long as the program.
        script(gait.first + gait.frames, [this, &gait] { playFrom(gait.first); });
        setLength(gait.first + gait.frames);
    }
    Walker::arrange();
    play();
}

void Walker::arrange() {
    // Searches from the last gait back for one that has begun. The first is left out of the search
    // and serves as the fallback. Frame 40 finds "run", a quarter of the way through its cycle.
    const Gait& gait = *std::find_if(gaits.rbegin(), gaits.rend() - 1,
                                     [this](const Gait& each) { return each.first <= frame(); });
    const double turns = static_cast<double>(frame() - gait.first) / gait.frames;
    const double swing = wave(turns) * gait.stride;
    const double lift = wave(turns + 0.25) * gait.stride / 2;
    const double apart = gait.stride > 0 ? 3 : 10;
    // The feet get opposite lifts and the positive one is cut to 0, so at most one foot is off the
    // ground.
    backFoot_.moveTo(-apart - swing, std::min(lift, 0.0));
    frontFoot_.moveTo(apart + swing, std::min(-lift, 0.0));
    trunk_.setY(wave(turns) - std::abs(lift) / 2);
    trunk_.setRotation(gait.lean);
    tail_.setRotation(8 * wave(turns) - gait.stride);
    // Compares addresses, so `gait` must stay a reference into the table and "dash" its last row.
    speedLines_.setVisible(&gait == &gaits.back());
}

Performer::Performer(Place place, const Build& build, Point feet)
    : Clip(std::move(place)),
      arm_(add<Picture>("", piece(build.folder, build.arm), build.shoulder)),
      head_(add<Head>("head", build.folder, Point{0, build.headY})) {
    add<Picture>("", piece(build.folder, build.body)).setDepth(0);
    moveTo(feet);
}

void Performer::keepTime() {
    ++ticks_;
    head_.setRotation(3.5 * wave(ticks_ / 48.0));
    arm_.setRotation(14 * wave(ticks_ / 12.0));
    // The plain face returns on the 14th call after `react`. A new reaction before then starts the
    // count again.
    if (reactionTicks_ > 0 && --reactionTicks_ == 0) {
        showFace(Face::plain);
    }
}

void Performer::react(bool pleased) {
    showFace(pleased ? Face::moved : Face::hurt);
    reactionTicks_ = 14;
}

}  // namespace marovelle
