#pragma once
// Plays at random, as a very small child might, to find what crashes. The acts follow from the session's
// seed. Whenever the game would quit, the monkey declines and plays on.

#include <set>

namespace marovelle {

class Session;

// Returns the ids (`mapx`) of the screens that were reached.
std::set<int> monkey(Session& session, int acts);

}  // namespace marovelle
