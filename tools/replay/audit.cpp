/*
 * Walks the shown clips from back to front and collects one sentence for each fault. A clip is
 * tested as a button, as a text field or as both, so a single clip can add two sentences.
 */
#include "replay/audit.h"

#include <cmath>

#include "replay/finder.h"
#include "replay/words.h"
#include "stage/stage.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

constexpr double smallestButton = 24;

bool tooSmall(const Rect& box) {
    constexpr double rounding = 0.01;
    // The tolerance lets a side of 23.995 pass.
    return std::min(box.width, box.height) < smallestButton - rounding;
}

std::string sizeText(Size size) {
    return spelled(std::round(size.width * 10) / 10) + " x " + spelled(std::round(size.height * 10) / 10);
}

// A button may overhang the edge, as long as its middle and a fingertip's worth of it are on the stage.
std::optional<std::string> faultOfButton(const Clip& button) {
    const Rect box = button.stageBounds();
    // A button 40 wide that overhangs by 12 keeps its middle and 28 units on the stage and passes;
    // overhanging by 18 leaves 22, which is too little.
    const bool offStage = !stageRect.contains(box.centre()) || tooSmall(box.intersected(stageRect));
    // A button with no reachable point, such as a covered one, is not reported.
    if (!offStage || !reachablePoint(button, box)) {
        return std::nullopt;
    }
    return "the button " + pathOf(button) +
           (tooSmall(box) ? " is only " + sizeText(box.size()) : " is off stage");
}

std::optional<std::string> faultOfText(const TextField& field) {
    const std::string subject = "the text " + spelled(field.text()) + " of " + pathOf(field);
    if (!field.fits()) {
        return subject + " is clipped: it needs " + sizeText(field.textSize()) + " and has " +
               sizeText(field.box().size());
    }
    // A masked field is spared the glyph test.
    if (!field.masked() && !field.stage().device.typesetter.hasGlyphs(field.text(), field.style().font)) {
        return subject + " lacks a glyph";
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> audit(Stage& stage) {
    std::vector<std::string> faults;
    for (const Clip* clip : shownClips(stage.root())) {
        const auto* field = dynamic_cast<const TextField*>(clip);
        for (const auto& fault : {isButton(*clip) ? faultOfButton(*clip) : std::nullopt,
                                  field != nullptr ? faultOfText(*field) : std::nullopt}) {
            if (fault) {
                faults.push_back(*fault);
            }
        }
    }
    return faults;
}

}  // namespace marovelle
