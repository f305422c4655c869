/*
 * Records the text, start and corner of each laid-out line, then converts between places and
 * points. All the lookups go through `caretOn`, so carets, taps and selection boxes agree on where
 * a place lies.
 */
#include "platform/caret_map.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "render/fonts.h"
#include "stage/text_field.h"

namespace marovelle {

CaretMap::CaretMap(const TextField& field, const Fonts& fonts) : metrics_(fonts.face(field.style().font)) {
    const TextLook& look = field.look();
    const QString text = QString::fromStdString(field.text());
    // Widths are measured at the face's own pixel size and scaled to the style's: size 20 on a
    // face of 40 gives 0.5.
    scale_ = look.style.size / fonts.face(look.style.font).pixelSize();
    pitch_ = look.style.size * lineSpacing;
    int start = 0;
    for (std::size_t index = 0; index < look.lines.size(); ++index) {
        lines_.push_back({QString::fromStdString(look.lines[index].text), start, look.cornerOfLine(index)});
        start = lines_.back().end();
        // A line break is in no line's text but does count as a place: "ab\ncd" has starts 0 and
        // 3. A wrapped line has no break to skip and starts where the last one ended.
        if (!field.masked() && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
}

Rect CaretMap::caretOn(const Line& line, int place) const {
    // Clamps at both ends: a place before the line gives its left edge, and one past it gives its
    // right edge. `boxesBetween` relies on this.
    const QString before = line.text.left(std::max(0, place - line.start));
    return {line.corner.x + metrics_.horizontalAdvance(before) * scale_, line.corner.y, 0, pitch_};
}

Rect CaretMap::caretAt(int place) const {
    // Finds the first line that starts after the place and steps back one. Raising negatives to 0
    // guarantees a line to step back to. A place where the text wraps belongs to the later line.
    const auto after = std::ranges::upper_bound(lines_, std::max(0, place), {}, &Line::start);
    return caretOn(*std::prev(after), place);
}

int CaretMap::placeAt(Point point) const {
    const auto distanceDown = [&](const Line& line) {
        return std::abs(line.corner.y + pitch_ / 2 - point.y);
    };
    // Takes the line whose middle is nearest, so points above or below the text still find one.
    const Line& line = *std::ranges::min_element(lines_, {}, distanceDown);
    const auto distanceAlong = [&](int place) { return std::abs(caretOn(line, place).x - point.x); };

    int nearest = line.start;
    // Steps by whole visible characters, so a place never falls inside a surrogate pair or before
    // a combining accent.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, line.text);
    while (letters.toNextBoundary() > 0) {
        const int place = line.start + static_cast<int>(letters.position());
        if (distanceAlong(place) < distanceAlong(nearest)) {
            nearest = place;
        }
    }
    return nearest;
}

std::vector<Rect> CaretMap::boxesBetween(int from, int to) const {
    std::vector<Rect> boxes;
    for (const Line& line : lines_) {
        // On a line outside the stretch both ends clamp to the same edge, leaving no width, and
        // the box is dropped. For 2 to 8, a line holding 0 to 5 is covered from 2 to its end.
        Rect box = caretOn(line, from);
        box.width = caretOn(line, to).x - box.x;
        if (!box.empty()) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

}  // namespace marovelle
