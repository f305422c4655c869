/*
 * Shows one part of a figure as a stack of clips, which is rebuilt when the part changes and
 * otherwise just given a new number and new colours. `showPart` builds if need be, sets the
 * numbers, tints, and measures the drawing last, because its bounds depend on the number shown.
 * Eyes and pupils have no sections here and go through a whole `Eyes` clip, dressed from an
 * altered copy of the character.
 */
#include "figure/part_preview.h"

#include <algorithm>

#include "figure/eyes.h"
#include "stage/stage.h"

namespace marovelle {
namespace {

// Stands in the list of sections for a blank face, without which hair is hard to make out.
constexpr std::string_view face = "face";
// Likewise a plain head of hair, so that what hangs from it is not shown on a bald head.
constexpr std::string_view plainHead = "plain head";
constexpr int plainRearHair = 37;

struct Share {
    std::string_view section;
    bool paired = false;
};

// Earrings lie so far apart that a tile with both would show two specks.
constexpr Rect rightEar{46, -196, 40, 60};

// Tells a pair of earrings by its shape: wide, and between the heights -196 and -136. A drawing
// 130 wide from -190 to -150 passes, and one 100 wide at the same heights does not.
bool hangsFromTheEars(const Rect& drawn) {
    return drawn.y > rightEar.y && drawn.width > 122 && drawn.bottom() < rightEar.bottom();
}

// From back to front.
std::vector<Share> sharesOf(Part part) {
    switch (part) {
        case Part::eyes:
        case Part::pupil:
            return {};
        case Part::fronthair:
            return {{face}, {""}};
        case Part::rearhair:
            return {{""}, {face}, {"cap"}, {"front"}};
        case Part::backhair:
        case Part::ponytail:
            return {{""}, {plainHead}, {"front"}};
        case Part::sleeves:
            return {{"upper"}, {"lower"}};
        case Part::gloves:
            return {{"open"}, {""}, {"cuff"}};
        case Part::pants:
            return {{"thigh", true}, {"shin", true}, {""}, {"skirt"}};
        case Part::shoes:
            return {{"thigh", true}, {"sock", true}, {"", true}};
        case Part::shirt:
        case Part::belt:
            return {{"back"}, {"skirt"}, {""}, {"hem"}};
        default:
            return {{"back"}, {""}, {"front"}};
    }
}

}  // namespace

PartPreview::PartPreview(Place place, const Rect& box) : Clip(std::move(place)), box_(box) {
    letPointerThrough();
}

void PartPreview::build(Part part) {
    part_ = part;
    content_.removeChildren();
    // Both lists point at children of `content_`, so they are emptied along with it.
    shares_.clear();
    plainHair_.clear();
    if (part == Part::eyes || part == Part::pupil) {
        content_.add<Eyes>("eyes");
    }
    for (const Share& share : sharesOf(part)) {
        if (share.section == face || share.section == plainHead) {
            addHead(share.section == plainHead);
            continue;
        }
        for (int copy = 0; copy < (share.paired ? 2 : 1); ++copy) {
            // The count leaves out the face, so front hair is `itemx2` though a face lies behind
            // it. Pants get `itemx2` to `itemx7`, as thigh and shin count twice.
            shares_.push_back(&content_.add<NumberedPicture>("itemx" + std::to_string(shares_.size() + 2),
                                                             std::string(infoOf(part).name),
                                                             std::string(share.section)));
            shares_.back()->setScale(copy == 0 ? 1 : -1, 1);
        }
    }
}

void PartPreview::addHead(bool withHair) {
    const auto addHair = [&](const char* section) {
        if (withHair) {
            plainHair_.push_back(&content_.add<NumberedPicture>("", "rearhair", section));
            // Set once here, since `showPart` renews only the tint of this hair and not its
            // number.
            plainHair_.back()->stopAt(plainRearHair);
        }
    };
    addHair("");
    content_.add<Picture>("skinc", "chin/1");
    addHair("cap");
}

void PartPreview::showPart(Part part, int number, const Character& colours) {
    if (part_ != part) {
        build(part);
    }
    stopAt(number);
    content_.setVisible(number != notWorn);

    Outlines outlines;
    findOutlines(colours, stage().once<Palettes>(), outlines);
    for (NumberedPicture* share : shares_) {
        share->stopAt(number);
        tintPart(*share, part, colours, outlines);
    }
    for (NumberedPicture* hair : plainHair_) {
        tintPart(*hair, Part::rearhair, colours, outlines);
    }
    if (auto* skin = content_.find<Picture>("skinc")) {
        tintOutlined(*skin, colours[Attribute::skincolor], outlines.skin);
    }
    if (auto* eyes = content_.find<Eyes>("eyes")) {
        Character model(colours);
        model[Attribute::eyewink] = 0;
        model[Attribute::eye2color] = model[Attribute::eye1color];
        model[Attribute::pupil2color] = model[Attribute::pupil1color];
        // The outlines were found from the character's own two colours, so they need the same
        // levelling as the model.
        outlines.eye[1] = outlines.eye[0];
        outlines.pupil[1] = outlines.pupil[0];
        if (part == Part::pupil) {
            model[Attribute::eyes] = model[Attribute::eyecam] = 1;
            model[Attribute::eyehigh] = 2;
        }
        model[infoOf(part).attribute] = number;
        eyes->dress(model, outlines);
        // Also brings back the second eye after `keepBareLeftEye`.
        eyes->eye2.setVisible(part == Part::eyes);
    }

    // A drawing bigger than the usual tile is shrunk rather than cut.
    const Rect& tile = infoOf(part).tile;
    Rect drawn = part == Part::pupil ? tile : tile.united(content_.localBounds());
    const bool oneOfAPair =
        part == Part::accessory && !box_.empty() && hangsFromTheEars(content_.localBounds());
    if (oneOfAPair) {
        drawn = content_.localBounds().intersected(rightEar);
    }
    // Set on every call, so that the cut which hides the other earring is lifted for the next
    // drawing.
    setMask(oneOfAPair ? std::optional(RoundRect{box_}) : std::nullopt);
    if (!drawn.empty() && !box_.empty()) {
        constexpr double largestScale = 2.2;
        // An area of 100 by 46 in a box of 300 by 200 would allow 3 and 4.35, so the limit of 2.2
        // decides.
        const double scale = std::min({box_.width / drawn.width, box_.height / drawn.height, largestScale});
        content_.setScale(scale);
        // The scaled centre is taken off to make the two centres meet. A drawing centred at height
        // -220 and halved lies at -110, so a box centre of 36 needs a move to 146.
        content_.moveTo(box_.centre() - drawn.centre() * scale);
    }
}

void PartPreview::keepBareLeftEye() {
    if (auto* eyes = content_.find<Eyes>("eyes")) {
        eyes->eye1.pupil.hide();
        eyes->eye2.hide();
        eyes->highlight2.hide();
    }
}

}  // namespace marovelle
