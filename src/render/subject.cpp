/*
 * Gives artwork, shapes and text the same form: a fingerprint of what decides their look, the
 * bounds they paint within, and a painting made in two steps. Stencil openings and letter outlines
 * are built only when `prepare` runs. `prepare` refers to the caller's arguments, so it must run
 * while they exist; the Painting it returns keeps what it needs by value and can run later.
 */
#include "render/subject.h"

#include <QPainter>
#include <algorithm>

#include "render/art_library.h"
#include "render/conversions.h"
#include "render/fonts.h"

namespace marovelle {
namespace {

QPainterPath roundRect(const Rect& box, double radius) {
    // A corner is at most half the shorter side: a 40 by 10 box with radius 8 gets corners of 5.
    const double corner = std::min({radius, box.width / 2, box.height / 2});
    QPainterPath path;
    path.addRoundedRect(toQt(box), corner, corner);
    return path;
}

QPen roundPen(Colour colour, double width) {
    return {toQt(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

// Rubs out everything outside the crop. Unlike clipping, this leaves smooth corners.
void cropTo(QPainter& painter, const RoundRect& crop) {
    // Under the path's default odd-even rule the crop is a hole in the larger rectangle, so only
    // its surroundings are erased. Clear mode stays set on the painter, so nothing can be painted
    // after this.
    QPainterPath outside = roundRect(crop.box, crop.radius);
    outside.addRect(toQt(crop.box.inset(-crop.box.width, -crop.box.height)));
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(outside, Qt::black);
}

QPainterPath openingOf(const Stencil& stencil, ArtLibrary& library) {
    QPainterPath opening;
    // With winding fill, overlapping marks that run the same way join; odd-even would leave a hole
    // where two meet.
    opening.setFillRule(Qt::WindingFill);
    const auto drawing = library.drawing(stencil.art.path);
    for (const Mark& mark : *drawing) {
        // Only opaque fills open the stencil; strokes, cut marks and see-through ones are passed
        // over.
        if (mark.section == stencil.art.section && !mark.pen && !mark.cutTo && mark.opacity == 1) {
            opening.addPath((mark.transform * toQt(stencil.placing)).map(mark.path));
        }
    }
    return opening;
}

}  // namespace

Subject subjectOf(const ArtLook& look, const Tint& tint, ArtLibrary& library) {
    Subject subject;
    subject.fingerprint.add(look.art.path, look.art.section, tint.colour, tint.strength);
    for (const Colour colour : look.layers) {
        subject.fingerprint.add(colour);
    }
    if (look.crop) {
        subject.fingerprint.add(look.crop->box, look.crop->radius);
    }
    if (look.stencil) {
        const auto& [art, m] = *look.stencil;
        subject.fingerprint.add(art.path, art.section, m.a, m.b, m.c, m.d, m.tx, m.ty);
    }
    subject.bounds = look.crop ? look.crop->box : library.bounds(look.art);
    subject.prepare = [&]() -> Painting {
        const QPainterPath opening = look.stencil ? openingOf(*look.stencil, library) : QPainterPath();
        return [drawing = library.drawing(look.art.path), opening, look, tint](QPainter& painter) {
            if (look.stencil) {
                if (opening.isEmpty()) {
                    return;
                }
                painter.setClipPath(opening);
            }
            paintSection(painter, *drawing, look.art.section, [&](Colour colour) {
                // Only rgb is compared, so a mark's alpha is free to fade the layer's colour. The
                // index found here also picks from look.layers, so both lists must keep one order.
                const auto mark = std::ranges::find(layerMarks, colour.rgb, &Colour::rgb);
                if (mark != layerMarks.end()) {
                    colour =
                        look.layers[static_cast<std::size_t>(mark - layerMarks.begin())].faded(colour.alpha);
                }
                return tint.applyTo(colour);
            });
            if (look.crop) {
                cropTo(painter, *look.crop);
            }
        };
    };
    return subject;
}

Subject subjectOf(const ShapeLook& look, const Tint& tint) {
    Subject subject;
    // A flat fill counts as its own bottom colour, so it shares a value with a gradient whose ends
    // are equal.
    subject.fingerprint.add(look.box, look.radius, look.fill, look.fillBottom.value_or(look.fill),
                            look.outline, look.outlineWidth, tint.colour, tint.strength);
    // Half the outline falls outside the box: a width of 4 adds 2 on each side.
    subject.bounds = look.box.empty() ? Rect{} : look.box.inset(-look.outlineWidth / 2);
    subject.prepare = [&]() -> Painting {
        return [look, tint](QPainter& painter) {
            const QPainterPath path = roundRect(look.box, look.radius);
            QLinearGradient gradient(0, look.box.y, 0, look.box.bottom());
            const QColor top = toQt(tint.applyTo(look.fill));
            gradient.setStops({{0, top}, {1, toQt(tint.applyTo(look.fillBottom.value_or(look.fill)))}});
            painter.fillPath(path, look.fillBottom ? QBrush(gradient) : QBrush(top));
            if (look.outline.alpha > 0) {
                painter.strokePath(path, roundPen(tint.applyTo(look.outline), look.outlineWidth));
            }
        };
    };
    return subject;
}

Subject subjectOf(const TextLook& look, const Tint& tint, const Fonts& fonts) {
    const TextStyle& style = look.style;
    Subject subject;
    subject.fingerprint.add(look.box, style.size, style.colour, style.outline, style.outlineWidth,
                            static_cast<int>(style.align), static_cast<int>(style.verticalAlign),
                            static_cast<int>(style.font), tint.colour, tint.strength);
    for (const TextLine& line : look.lines) {
        subject.fingerprint.add(line.text);
    }
    // The outline shows at its full width outside the letters, with one unit to spare: a width of
    // 3 adds 4 on each side.
    subject.bounds = look.box.inset(-style.outlineWidth - 1);
    subject.prepare = [&]() -> Painting {
        return [letters = fonts.outline(look), style, tint](QPainter& painter) {
            // Qt draws a pen of width 0 as a hairline, so zero must skip the stroke. The pen is
            // doubled because the fill, painted afterwards, covers its inner half: width 3 strokes
            // 6 and shows 3.
            if (style.outlineWidth > 0) {
                painter.strokePath(letters, roundPen(tint.applyTo(style.outline), 2 * style.outlineWidth));
            }
            painter.fillPath(letters, toQt(tint.applyTo(style.colour)));
        };
    };
    return subject;
}

}  // namespace marovelle
