#pragma once
// Artwork after it has been read: a flat list of fills and strokes. It can be moved, recoloured and
// combined without touching the SVG again.

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/colour.h"
#include "stage/geometry.h"

class QPainter;

namespace marovelle {

using Recolouring = std::function<Colour(Colour)>;

// One fill, or one stroke if it has a pen.
struct Mark {
    QPainterPath path;
    QTransform transform;
    QBrush brush;
    std::optional<QPen> pen;
    double opacity = 1;
    // For a print: the shape it lies on, already transformed. The prints on one shape share it, and are told
    // to lie on the same one by that alone.
    std::shared_ptr<const QPainterPath> cutTo = {};
    std::string section = {};

    Rect bounds() const;
    bool covers(Point point) const;
};

using Drawing = std::vector<Mark>;

// The path with what it would work out and keep on first use already worked out, so that threads that
// share it only read it.
QPainterPath settled(QPainterPath path);

QBrush recoloured(const QBrush& brush, const Recolouring& recolouring);

// Lays `print` onto every fill of that colour, just above the fill and cut to its shape.
void printOnto(Drawing& drawing, const Drawing& print, Colour ground);

void paintSection(QPainter& painter, const Drawing& drawing, const std::string& section,
                  const Recolouring& recolouring);

}  // namespace marovelle
