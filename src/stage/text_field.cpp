/*
 * Lays text out in a box and takes typed input. `look` builds the layout on demand and keeps it in
 * `look_`; the setters go through `relayout`, which drops it when a value really changes.
 * Measuring and drawing share that layout, so they agree. `type` filters and limits its input
 * before it reaches `setText`.
 */
#include "stage/text_field.h"

#include <algorithm>

#include "stage/stage.h"
#include "stage/text.h"

namespace marovelle {
namespace {

Size sizeOf(const TextLook& look) {
    Size size{0, static_cast<double>(look.lines.size()) * look.style.size * lineSpacing};
    for (const TextLine& line : look.lines) {
        size.width = std::max(size.width, line.width);
    }
    return size;
}

bool fitsItsBox(const TextLook& look) {
    constexpr double slack = 0.5;
    const Size size = sizeOf(look);
    return size.width <= look.box.width + slack && size.height <= look.box.height + slack;
}

void shortenToFit(TextLook& look, Typesetter& typesetter) {
    // Whole lines that the box can hold, so room for 2.9 gives 2, but one line stays even in a
    // lower box. `look.lines` must not be empty.
    const auto room = static_cast<std::size_t>(look.box.height / (look.style.size * lineSpacing));
    look.lines.resize(std::clamp<std::size_t>(room, 1, look.lines.size()));
    TextStyle oneLine = look.style;
    oneLine.wrap = false;

    // No letter is narrower than this, which spares a very long line most of the tries.
    const auto mostLetters = static_cast<std::size_t>(look.box.width / (look.style.size / 5));
    std::string kept = left16(look.lines.back().text, mostLetters);
    while (true) {
        look.lines.back() =
            typesetter.lines(std::string(trimmed(kept)) + "…", oneLine, look.box.width).front();
        // An empty `kept` ends the loop even where the ellipsis alone is wider than the box.
        if (kept.empty() || look.lines.back().width <= look.box.width) {
            return;
        }
        // `left16` drops a whole pair when the cut would split it, so `kept` gets shorter on each
        // pass.
        kept = left16(kept, length16(kept) - 1);
    }
}

std::string dots(std::size_t count) {
    return toUtf8(std::u16string(count, u'\u2022'));
}

}  // namespace

std::string InputRules::filtered(const std::string& text) const {
    std::u16string units = toUtf16(text);
    const std::u16string permitted = toUtf16(allowed);
    std::erase_if(units, [&](char16_t unit) {
        // Control characters go even if `allowed` lists them; a line break stays only in a
        // multiline field, and must still pass `allowed`.
        const bool control = unit < u' ' && !(unit == u'\n' && multiline);
        return control || (!permitted.empty() && permitted.find(unit) == std::u16string::npos);
    });
    return toUtf8(units);
}

TextField::TextField(Place place, const Rect& box, const TextStyle& style, std::string text)
    : Clip(std::move(place)), text_(std::move(text)), box_(box), style_(style) {}

void TextField::setBox(const Rect& box) {
    relayout(box_, box);
    if (editable()) {
        setHitBox(box);
    }
}

const TextLook& TextField::look() const {
    if (!look_) {
        // No box holds more than this, and a damaged save may hold far more.
        constexpr std::size_t longestShown = 8000;
        const std::string head = left16(text_, longestShown);
        const std::string shown = masked_ ? dots(length16(head)) : head;
        look_ = TextLook{{}, style_, box_};
        // Refers to the layout's own copy of the style, so shrinking leaves the size in `style_`
        // as it was set.
        double& size = look_->style.size;
        while (true) {
            look_->lines = stage().device.typesetter.lines(shown, look_->style, box_.width);
            if (style_.smallestSize <= 0 || size <= style_.smallestSize || fitsItsBox(*look_)) {
                break;
            }
            // From size 20 with a smallest size of 17.5, the tries are 20, 19, 18 and 17.5.
            size = std::max(style_.smallestSize, size - 1);
        }
        if (style_.ellipsis && !text_.empty() && !fitsItsBox(*look_)) {
            shortenToFit(*look_, stage().device.typesetter);
        }
    }
    return *look_;
}

Size TextField::textSize() const {
    return sizeOf(look());
}

bool TextField::fits() const {
    // Judges the finished layout, so text that was shrunk or shortened into its box counts as
    // fitting.
    return text_.empty() || fitsItsBox(look());
}

void TextField::makeEditable(InputRules rules) {
    input_ = std::move(rules);
    setHitBox(box_);
}

void TextField::type(const std::string& text) {
    if (!input_) {
        return;
    }
    const std::string typed = input_->filtered(text);
    // Filtering comes first, so refused characters use up no length: with digits allowed and a
    // limit of 3, `a1b2c3` gives `123`.
    const std::string accepted = input_->maxLength != 0 ? left16(typed, input_->maxLength) : typed;
    if (accepted != text_) {
        // Set before the event is raised, so that a listener reads the new text.
        setText(accepted);
        raiseEvent(Event::change);
    }
}

void TextField::draw(Canvas& canvas, const Placement& placement) const {
    if (!text_.empty()) {
        canvas.draw(look(), placement);
    }
}

}  // namespace marovelle
