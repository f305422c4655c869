/*
 * Reads an SVG by letting QSvgRenderer paint it onto a device that shows nothing and notes each
 * path with its transform, brush, pen and opacity. The first pass has the sections hidden and
 * takes the marks that belong to none. The picture is then loaded again with them visible and each
 * section is rendered by itself, in file order, so the Drawing holds its marks grouped by section.
 */
#include "render/svg_reader.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>

namespace marovelle {
namespace {

class Recorder : public QPaintDevice, private QPaintEngine {
public:
    Recorder(Drawing& drawing, std::string section)
        : QPaintEngine(AllFeatures), drawing_(drawing), section_(std::move(section)) {}

    QPaintEngine* paintEngine() const override { return const_cast<Recorder*>(this); }

private:
    // The size and resolution are arbitrary, but the pixel ratio must be 1, as QPainter would
    // scale everything by it.
    int metric(PaintDeviceMetric metric) const override {
        constexpr int anySize = 96;
        if (metric == PdmDevicePixelRatioScaled) {
            return qRound(devicePixelRatioFScale());
        }
        return metric == PdmDevicePixelRatio ? 1 : anySize;
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    // Nothing is kept here because `record` reads the painter's state as each path arrives.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

    void drawPath(const QPainterPath& path) override { record(path, true); }

    using QPaintEngine::drawPolygon;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPainterPath path;
        path.addPolygon(QList<QPointF>(points, points + count));
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        if (mode != PolylineMode) {
            path.closeSubpath();
        }
        record(path, mode != PolylineMode);
    }

    void record(const QPainterPath& drawn, bool fillable) {
        const QPainterPath path = settled(drawn);
        const QPainter& now = *painter();
        // One path can leave two marks, the fill first so that the stroke lies over it. The fill's
        // pen is left empty, which tells the two apart.
        if (fillable && now.brush().style() != Qt::NoBrush) {
            drawing_.push_back({path, now.transform(), now.brush(), {}, now.opacity(), {}, section_});
        }
        if (const QPen& pen = now.pen(); pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush) {
            drawing_.push_back({path, now.transform(), pen.brush(), pen, now.opacity(), {}, section_});
        }
    }

    Drawing& drawing_;
    std::string section_;
};

const QByteArray sectionId = "id=\"section-";

QByteArrayList sectionNames(const QByteArray& svg) {
    QByteArrayList names;
    for (qsizetype at = svg.indexOf(sectionId); at >= 0; at = svg.indexOf(sectionId, at)) {
        // Stepping past the match lets the next search move on; the name then runs up to the
        // closing quote.
        at += sectionId.size();
        names.append(svg.mid(at, svg.indexOf('"', at) - at));
    }
    return names;
}

// Qt drops a radial gradient that leaves its radius to the default.
QByteArray withDefaultRadii(const std::string& svg) {
    // The space required before r keeps fr from passing for it. Only the start of the tag is
    // matched, so its other attributes stay as they are.
    static const QRegularExpression noRadius(R"(<radialGradient(?![^>]*\sr\s*=))");
    return QString::fromStdString(svg).replace(noRadius, R"(<radialGradient r="0.5")").toUtf8();
}

// The same picture with its sections switched off.
QByteArray withoutSections(QByteArray svg) {
    return svg.replace(sectionId, "display=\"none\" " + sectionId);
}

}  // namespace

std::optional<Drawing> readSvg(const std::string& text) {
    const QByteArray svg = withDefaultRadii(text);
    Drawing drawing;
    QSvgRenderer renderer(withoutSections(svg));
    if (!renderer.isValid()) {
        return std::nullopt;
    }
    // Painting a box onto itself leaves the artist's coordinates as they are.
    const auto record = [&](const QByteArray& section) {
        // The recorder is declared before the painter so that the painter is destroyed, and so
        // ends, first.
        Recorder recorder(drawing, section.toStdString());
        QPainter painter(&recorder);
        if (section.isEmpty()) {
            renderer.render(&painter, renderer.viewBoxF());
        } else if (const QString id = "section-" + section; !renderer.boundsOnElement(id).isEmpty()) {
            renderer.render(&painter, id, renderer.boundsOnElement(id));
        }
    };
    record({});
    // Loading replaces the picture that `record` renders, so the pass without sections has to come
    // before it. If loading fails, the marks found so far are still returned.
    if (svg.contains(sectionId) && renderer.load(svg)) {
        std::ranges::for_each(sectionNames(svg), record);
    }
    return drawing;
}

}  // namespace marovelle
