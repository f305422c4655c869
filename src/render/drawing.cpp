#include "render/drawing.h"

#include <QPainter>
#include <cmath>

#include "render/conversions.h"

namespace marovelle {
namespace {

// Qt fills in a path's caches on first use, so threads must not paint the same path object.
QPainterPath ownCopy(const QPainterPath& shared) {
    QPainterPath copy;
    copy.setFillRule(shared.fillRule());
    copy.addPath(shared);
    return copy;
}

// Keeps what of a closed polygon lies between two rows, as a polygon again.
QPolygonF cutToRows(const QPolygonF& polygon, double top, double bottom) {
    const auto keep = [](const QPolygonF& corners, double row, bool below) {
        QPolygonF kept;
        for (qsizetype i = 0; i < corners.size(); ++i) {
            const QPointF from = corners[i];
            const QPointF to = corners[(i + 1) % corners.size()];
            const bool fromIn = below ? from.y() >= row : from.y() <= row;
            if (fromIn) {
                kept << from;
            }
            if (fromIn != (below ? to.y() >= row : to.y() <= row)) {
                const double along = (row - from.y()) / (to.y() - from.y());
                kept << QPointF(from.x() + along * (to.x() - from.x()), row);
            }
        }
        return kept;
    };
    return keep(keep(polygon, top, true), bottom, false);
}

// How many rows of the image a path of straight edges spans there, or nothing if it has curves. It reads the
// points itself: the path's own bounds are cached on first use, and other threads may share it.
std::optional<double> straightHeight(const QPainterPath& path, const QTransform& toImage) {
    double top = 0;
    double bottom = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        if (element.isCurveTo()) {
            return std::nullopt;
        }
        const double row = toImage.map(QPointF(element)).y();
        top = i == 0 ? row : std::min(top, row);
        bottom = i == 0 ? row : std::max(bottom, row);
    }
    return bottom - top;
}

// The painter walks every row of an edge, seen or not, each time it lays down a few rows. A plain fill of
// straight edges that reaches far above or below the image is cut to the rows around it first: the edges
// that are seen stay where they were, so the pixels stay the same but for rounding.
std::optional<QPainterPath> cutToImage(const QPainterPath& path, const QTransform& toImage,
                                       const QBrush& brush, int height) {
    constexpr int margin = 2;
    constexpr int farther = 4;
    if (brush.style() != Qt::SolidPattern || !toImage.isAffine()) {
        return std::nullopt;
    }
    if (const auto spans = straightHeight(path, toImage);
        !spans || *spans < farther * (height + 2 * margin)) {
        return std::nullopt;
    }
    QPainterPath cut;
    cut.setFillRule(path.fillRule());
    for (const QPolygonF& corners : path.toSubpathPolygons(toImage)) {
        if (const QPolygonF kept = cutToRows(corners, -margin, height + margin); kept.size() > 2) {
            cut.addPolygon(kept);
            cut.closeSubpath();
        }
    }
    return cut;
}

// Whether a mark may lay a pixel within `seen`, a box of the image, as far as the box around its path's
// points tells. The pen, its joins and the smoothing reach a little further.
bool mayReach(const Mark& mark, const QTransform& toImage, const QRectF& seen) {
    constexpr double smoothing = 2;
    double reach = smoothing;
    if (mark.pen) {
        const double scale = mark.pen->isCosmetic() ? 1
                                                    : std::max(std::hypot(toImage.m11(), toImage.m12()),
                                                               std::hypot(toImage.m21(), toImage.m22()));
        const double joins =
            mark.pen->joinStyle() == Qt::MiterJoin || mark.pen->joinStyle() == Qt::SvgMiterJoin
                ? std::max(1.0, mark.pen->miterLimit())
                : 1;
        reach += std::max(1.0, mark.pen->widthF() * scale) * joins;
    }
    return toImage.mapRect(mark.path.controlPointRect())
        .adjusted(-reach, -reach, reach, reach)
        .intersects(seen);
}

bool isFilledWith(const Mark& mark, Colour colour) {
    return !mark.pen && !mark.cutTo && mark.brush.style() == Qt::SolidPattern &&
           fromQt(mark.brush.color()).rgb == colour.rgb;
}

}  // namespace

Rect Mark::bounds() const {
    const double reach = pen ? pen->widthF() / 2 : 0;
    const QRectF box = transform.type() <= QTransform::TxScale ? transform.mapRect(path.boundingRect())
                                                               : transform.map(path).boundingRect();
    const QSizeF margin = transform.mapRect(QRectF(0, 0, reach, reach)).size();
    const Rect whole = fromQt(box).inset(-margin.width(), -margin.height());
    return cutTo ? whole.intersected(fromQt(cutTo->boundingRect())) : whole;
}

bool Mark::covers(Point point) const {
    if (cutTo || !bounds().contains(point)) {
        return false;
    }
    const QPointF local = transform.inverted().map(QPointF(point.x, point.y));
    return pen ? QPainterPathStroker(*pen).createStroke(path).contains(local) : path.contains(local);
}

QPainterPath settled(QPainterPath path) {
    static_cast<void>(path.boundingRect());
    static_cast<void>(path.controlPointRect());
    return path;
}

QBrush recoloured(const QBrush& brush, const Recolouring& recolouring) {
    const auto changed = [&](const QColor& colour) { return toQt(recolouring(fromQt(colour))); };
    if (brush.gradient() == nullptr) {
        const QColor colour = changed(brush.color());
        return colour == brush.color() ? brush : QBrush(colour);
    }
    QGradient gradient = *brush.gradient();
    QGradientStops stops = gradient.stops();
    for (QGradientStop& stop : stops) {
        stop.second = changed(stop.second);
    }
    gradient.setStops(stops);
    QBrush result(gradient);
    result.setTransform(brush.transform());
    return result;
}

void printOnto(Drawing& drawing, const Drawing& print, Colour ground) {
    Drawing printed;
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        const Mark& base = drawing[i];
        printed.push_back(base);
        if (!isFilledWith(base, ground)) {
            continue;
        }
        // A later print lies over earlier ones.
        while (i + 1 < drawing.size() && drawing[i + 1].cutTo) {
            printed.push_back(drawing[++i]);
        }
        const auto shape = std::make_shared<const QPainterPath>(settled(base.transform.map(base.path)));
        for (Mark mark : print) {
            mark.cutTo = shape;
            if ((mark.section.empty() || mark.section == base.section) && !mark.bounds().empty()) {
                mark.section = base.section;
                mark.opacity *= base.opacity;
                printed.push_back(std::move(mark));
            }
        }
    }
    drawing = std::move(printed);
}

void paintSection(QPainter& painter, const Drawing& drawing, const std::string& section,
                  const Recolouring& recolouring) {
    const QTransform outer = painter.transform();
    const double outerOpacity = painter.opacity();
    // Where the painter is clipped to some rows, what lies wholly outside them is not worth handing over.
    const QRectF seen = painter.hasClipping()
                            ? outer.mapRect(painter.clipBoundingRect())
                            : QRectF(0, 0, painter.device()->width(), painter.device()->height());
    const QPainterPath* cut = nullptr;
    for (const Mark& mark : drawing) {
        if (mark.section != section || !mayReach(mark, mark.transform * outer, seen)) {
            continue;
        }
        if (cut != nullptr && cut != mark.cutTo.get()) {
            painter.restore();
            cut = nullptr;
        }
        if (cut == nullptr && mark.cutTo) {
            cut = mark.cutTo.get();
            painter.save();
            painter.setTransform(outer);
            painter.setClipPath(ownCopy(*cut), Qt::IntersectClip);
        }
        painter.setTransform(mark.transform * outer);
        painter.setOpacity(outerOpacity * mark.opacity);
        const QBrush brush = recoloured(mark.brush, recolouring);
        if (mark.pen && mark.pen->style() != Qt::SolidLine) {
            // Stroked by the painter, the dashes would be laid out afresh where the path comes back into
            // the image, and move with the cut of a sprite's rows. Laid out along the whole path first,
            // they lie where the whole sprite has them.
            painter.fillPath(QPainterPathStroker(*mark.pen).createStroke(ownCopy(mark.path)), brush);
        } else if (mark.pen) {
            QPen pen = *mark.pen;
            pen.setBrush(brush);
            painter.strokePath(ownCopy(mark.path), pen);
        } else if (const auto trimmed =
                       cutToImage(mark.path, painter.transform(), brush, painter.device()->height())) {
            painter.resetTransform();
            painter.fillPath(*trimmed, brush);
        } else {
            painter.fillPath(ownCopy(mark.path), brush);
        }
    }
    if (cut != nullptr) {
        painter.restore();
    }
    painter.setTransform(outer);
    painter.setOpacity(outerOpacity);
}

}  // namespace marovelle
