#include "figure/portrait.h"

#include <algorithm>

#include "stage/stage.h"

namespace marovelle {
namespace {

void noteArt(const Clip& clip, std::vector<std::string>& paths) {
    if (!clip.visible()) {
        return;
    }
    if (const auto* picture = dynamic_cast<const Picture*>(&clip)) {
        paths.push_back(picture->art().path);
    }
    for (const auto& child : clip.children()) {
        noteArt(*child, paths);
    }
}

}  // namespace

Portrait::Portrait(Place place, const Rect& box, double cornerRadius) : Clip(std::move(place)) {
    constexpr Rect bust{-90, -305, 180, 180};
    const double scale = std::min(box.width / bust.width, box.height / bust.height);
    holder_.setScale(scale);
    holder_.moveTo(box.centre() - bust.centre() * scale);
    setMask(RoundRect{box, cornerRadius});
    letPointerThrough();
}

void Portrait::dress(const Character& look) {
    Character sitter(look);
    sitter[Attribute::heightx] = 1;
    sitter[Attribute::stance] = 1;
    figure_.dress(sitter);
    // These would hardly show, and a page of twenty portraits opens sooner without reading them.
    for (const Part part : {Part::shoes, Part::belt, Part::gloves, Part::tail, Part::weapon, Part::shield}) {
        figure_.showPart(part, false);
    }
    // A page of portraits is read while the rest of it is made.
    std::vector<std::string> paths;
    noteArt(figure_, paths);
    stage().device.artwork.readSoon(paths);
}

}  // namespace marovelle
