/*
 * Searches the tree of clips by name and probes the stage for points where a finger would land on
 * a given clip. Names are matched level by level, and points are found by asking the stage which
 * clip lies at each candidate, so overlapping clips are taken into account. The listing and the
 * button test build on the same tree. Results are plain pointers into the tree, which keeps
 * ownership of its clips.
 */
#include "replay/finder.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "replay/words.h"
#include "stage/picture.h"
#include "stage/stage.h"
#include "stage/text.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

void addNamedChildren(const Clip& clip, std::vector<Clip*>& level) {
    for (const auto& child : clip.children()) {
        // An unnamed clip is replaced by its own named descendants, which therefore count as being
        // on this level.
        if (child->name().empty()) {
            addNamedChildren(*child, level);
        } else {
            level.push_back(child.get());
        }
    }
}

Clip* findBelow(Clip& top, std::string_view name) {
    // Goes breadth first: a deeper level is gathered only when the current one has no match, so a
    // shallow clip wins over a deeper one of the same name.
    for (std::vector<Clip*> above{&top}; !above.empty();) {
        std::vector<Clip*> level;
        for (const Clip* clip : above) {
            addNamedChildren(*clip, level);
        }
        Clip* best = nullptr;
        for (Clip* clip : level) {
            // A later match replaces an earlier one, except where a hidden clip would replace a
            // shown one. Later children lie in front, so the frontmost wins among equals.
            if (clip->name() == name && (best == nullptr || clip->shown() || !best->shown())) {
                best = clip;
            }
        }
        if (best != nullptr) {
            return best;
        }
        above = std::move(level);
    }
    return nullptr;
}

void addClips(Clip& clip, bool hiddenToo, std::vector<Clip*>& clips) {
    // A hidden clip ends the descent, so its children are left out even if they are visible
    // themselves.
    if (hiddenToo || clip.visible()) {
        clips.push_back(&clip);
        for (const auto& child : clip.children()) {
            addClips(*child, hiddenToo, clips);
        }
    }
}

// Tries the centre of the box, then ever finer grids over it, each from the middle outward.
std::optional<Point> searchIn(const Rect& box, const std::function<bool(Point)>& suits) {
    if (box.empty()) {
        return std::nullopt;
    }
    for (const int cells : {1, 5, 25}) {
        // Maps 0, 1, 2, 3, 4 to 0, -1, 1, -2, 2 cells from the centre, as fractions of the box.
        // With 5 cells that gives 0, -0.2, 0.2, -0.4 and 0.4, so the points stay inside the box.
        const auto offset = [&](int index) { return (index % 2 == 0 ? index : -index - 1) / 2.0 / cells; };
        for (int cell = 0; cell < cells * cells; ++cell) {
            const Point point =
                box.centre() + Point{box.width * offset(cell % cells), box.height * offset(cell / cells)};
            if (suits(point)) {
                return point;
            }
        }
    }
    return std::nullopt;
}

void describe(const Clip& clip, int depth, std::ostream& out) {
    const auto* field = dynamic_cast<const TextField*>(&clip);
    const auto* picture = dynamic_cast<const Picture*>(&clip);
    const bool listed = !clip.name().empty() || field != nullptr || isButton(clip);
    if (listed) {
        const Rect box = clip.stageBounds();
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ')
            << (clip.name().empty() ? "-" : clip.name()) << " [" << std::lround(box.x) << ' '
            << std::lround(box.y) << ' ' << std::lround(box.width) << 'x' << std::lround(box.height) << ']'
            << (clip.frame() != 1 ? " frame " + std::to_string(clip.frame()) : "")
            << (clip.playing() ? " playing" : "") << (clip.shown() ? "" : " hidden")
            << (isButton(clip) ? " button" : "") << (picture != nullptr ? " " + picture->art().path : "")
            << (field != nullptr ? " " + spelled(field->text()) : "") << '\n';
    }
    for (const auto& child : clip.children()) {
        // A clip without a line of its own adds no indentation, so its children line up with its
        // siblings.
        describe(*child, listed ? depth + 1 : depth, out);
    }
}

}  // namespace

Clip* findClip(Clip& root, std::string_view path) {
    Clip* clip = &root;
    for (const std::string_view name : split(path, '.')) {
        // Once a name has no match, the null carries through the remaining names.
        clip = clip != nullptr ? findBelow(*clip, name) : nullptr;
    }
    return clip;
}

std::string pathOf(const Clip& clip) {
    std::string path;
    for (const Clip* level = &clip; level != nullptr; level = level->parent()) {
        if (!level->name().empty()) {
            path = path.empty() ? level->name() : level->name() + "." + path;
        }
    }
    return path.empty() ? "the root" : path;
}

std::vector<Clip*> shownClips(Clip& clip) {
    std::vector<Clip*> clips;
    addClips(clip, false, clips);
    return clips;
}

TextField* textIn(Clip& clip) {
    // The second round includes hidden clips and matters only if the first found no field.
    for (const bool hiddenToo : {false, true}) {
        std::vector<Clip*> clips;
        addClips(clip, hiddenToo, clips);
        for (Clip* inside : clips) {
            if (auto* field = dynamic_cast<TextField*>(inside)) {
                return field;
            }
        }
    }
    return nullptr;
}

std::optional<Point> reachablePoint(const Clip& clip, const Rect& area) {
    // A hit on a clip inside this one counts too, as the pointer then still lands within it.
    const auto reaches = [&](Point point) { return clip.contains(clip.stage().clipAt(point)); };
    if (const auto point = searchIn(clip.stageBounds().intersected(area), reaches)) {
        return point;
    }
    // A small part of a wide group can slip through the grid.
    for (const auto& child : clip.children()) {
        const Point centre = child->stageBounds().centre();
        if (area.contains(centre) && reaches(centre)) {
            return centre;
        }
    }
    return std::nullopt;
}

std::optional<Point> tapPoint(const Clip& clip) {
    const auto reachable = reachablePoint(clip);
    // A clip with a hit box of its own gets no second chance: if that is unreachable, so is the
    // clip.
    if (reachable || clip.hitBox()) {
        return reachable;
    }
    return searchIn(clip.stageBounds().intersected(stageRect), [&](Point point) {
        // Accepts a point that goes to an enclosing clip with a hit box, as for a label drawn
        // within its button's area.
        const Clip& target = clip.stage().clipAt(point);
        return target.hitBox() && target.contains(clip);
    });
}

bool isButton(const Clip& clip) {
    return clip.parent() != nullptr && clip.shown() &&
           (clip.listensTo(Event::press) || clip.listensTo(Event::release) || clip.listensTo(Event::click));
}

std::string treeText(const Clip& root) {
    std::ostringstream text;
    describe(root, 0, text);
    return text.str();
}

}  // namespace marovelle
