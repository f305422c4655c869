/*
 * Ties the game's state to the stage: the root takes its device and random source from there, and
 * each `GameClip` finds the root through it.
 */
#include "state/game_root.h"

#include "stage/stage.h"

namespace marovelle {

GameRoot::GameRoot(Place place) : Clip(std::move(place)), device(stage().device), random(device.random) {}

GameRoot::~GameRoot() = default;

GameRoot& GameRoot::of(const Clip& clip) {
    // Casting to a reference throws `std::bad_cast` if the root is of another type.
    return dynamic_cast<GameRoot&>(clip.stage().root());
}

GameClip::GameClip(Place place) : Clip(std::move(place)), root(GameRoot::of(*this)) {}

}  // namespace marovelle
