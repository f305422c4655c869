#pragma once
// Finding clips by their paths, and the places where a finger would reach them.

#include <optional>
#include <string>
#include <vector>

#include "stage/clip.h"

namespace marovelle {

class TextField;

// A path is instance names joined by dots. Each name takes the shallowest match below the last; of equally
// shallow ones, a shown one before a hidden one, then the frontmost. Unnamed clips add no depth.
Clip* findClip(Clip& root, std::string_view path);

// The names from the root down to a clip.
std::string pathOf(const Clip& clip);

// The clip and all that is shown in it, back to front; nothing if it is hidden itself.
std::vector<Clip*> shownClips(Clip& clip);

// The clip itself if it is a text field, or else the first one inside it, shown ones first.
TextField* textIn(Clip& clip);

// A point of `area` at which the clip, or one inside it, takes the pointer.
std::optional<Point> reachablePoint(const Clip& clip, const Rect& area = stageRect);

// A reachable point, or else one where the clip is drawn inside the hit box of a clip that holds it.
std::optional<Point> tapPoint(const Clip& clip);

// A shown clip, other than the root, that listens to the pointer.
bool isButton(const Clip& clip);

// One line for each clip.
std::string treeText(const Clip& root);

}  // namespace marovelle
