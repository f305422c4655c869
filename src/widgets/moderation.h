#pragma once
// Keeps typed text fit for children. Listed words are masked with asterisks, a text with three asterisks in
// a row is a strike, and ten strikes close the studio and the skit maker for a while.
//
// An editor stores `maskBadWords(typed)` first and calls `strikeIfMasked` last, since a ban may leave the
// screen.

#include <string>

namespace marovelle {

class GameRoot;

std::string maskBadWords(GameRoot& root, const std::string& text);
void strikeIfMasked(GameRoot& root, const std::string& maskedText);

// Counts a strike, and begins a ban at the tenth.
void badwordadd(GameRoot& root);

// Counts a stored ban down, if there is one.
void resumeBan(GameRoot& root);

// True, after showing the notice, while a ban is running.
bool refusedByBan(GameRoot& root);

}  // namespace marovelle
