#pragma once
// What a player does, said by instance names. Each throws `StepFailure` where a player could not do it.

#include <string>

namespace marovelle {

class Clip;
class Session;

constexpr int longestWait = 2000;  // in frames

// The clip at a path, which must be there.
Clip& clipNamed(Session& session, const std::string& path);

// Taps where a finger would hit the clip, then runs one frame.
void tap(Session& session, const std::string& path);

// Replaces the text of the input field at the path, or of the one inside that clip.
void type(Session& session, const std::string& path, const std::string& text);

// From launch, by taps: past the opening, the terms and the tutorial to the home screen.
void goHome(Session& session);

}  // namespace marovelle
