#pragma once
// Plays at random, as a very small child might, to find what crashes. The acts follow from the session's
// seed. Whenever the game would quit, the monkey declines and plays on.

#include <set>

namespace marovelle {

class Session;

// How the monkey paints between its acts.
struct MonkeyPainting {
    int everyActs = 100;
    // If false, a small picture that costs little. If true, a frame as a player's window shows it: at one
    // of the sizes that players' windows have, with the graphics setting low or medium, on one painting
    // thread or on several, and into a fresh picture or over the last one. These choices have a chance of
    // their own, apart from the acts'.
    bool likeWindows = false;
    int* framesPainted = nullptr;  // if set, counts the frames painted like windows
};

// Returns the ids (`mapx`) of the screens that were reached.
std::set<int> monkey(Session& session, int acts, const MonkeyPainting& painting = {});

}  // namespace marovelle
