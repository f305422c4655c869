/*
 * Lays text out at one fixed pixel size and applies the style's size afterwards as a scale factor.
 * `lines` cuts and measures text, while `outline` takes lines already cut and turns them into one
 * path, breaking nothing itself. Both work in shaping units inside and hand back the caller's
 * units.
 */
#include "render/fonts.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>

#include "stage/text.h"

namespace marovelle {
namespace {

constexpr int shapingSize = 64;
constexpr double baseline = 0.985;  // below the top of a line, as a share of the type size

QFont makeFace(const QString& family) {
    QFont face;
    face.setFamilies({family, "Noto Sans CJK SC"});
    face.setPixelSize(shapingSize);
    face.setWeight(QFont::Bold);
    face.setHintingPreference(QFont::PreferNoHinting);
    return face;
}

void breakLines(QTextLayout& layout, double width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    // A line needs its width before the next is created, as that decides where the next begins.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
    }
    layout.endLayout();
}

// In shaping units; it also caps the width of wrapped text.
constexpr double noWrapping = 1e6;

}  // namespace

Fonts::Fonts() : faces_{makeFace("Quicksand"), makeFace("M PLUS 1")} {}

std::vector<TextLine> Fonts::lines(const std::string& text, const TextStyle& style, double width) {
    // At size 32 this is 0.5: a width of 300 is laid out as 600, and a line measuring 500 is
    // reported as 250.
    const double scale = style.size / shapingSize;
    std::vector<TextLine> lines;
    for (const std::string_view paragraph : split(text, '\n')) {
        const QString letters = QString::fromUtf8(paragraph);
        QTextLayout layout(letters, face(style.font));
        breakLines(layout, style.wrap ? std::min(width / scale, noWrapping) : noWrapping);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            lines.push_back({letters.mid(line.textStart(), line.textLength()).toStdString(),
                             line.naturalTextWidth() * scale});
        }
    }
    return lines;
}

bool Fonts::hasGlyphs(const std::string& text, Font font) {
    QTextLayout layout(QString::fromStdString(text).simplified(), face(font));
    breakLines(layout, noWrapping);
    // Glyph 0 stands for a missing character. Empty text has no runs, so it passes.
    return std::ranges::none_of(layout.glyphRuns(),
                                [](const QGlyphRun& run) { return run.glyphIndexes().contains(0); });
}

QPainterPath Fonts::outline(const TextLook& look) const {
    const TextStyle& style = look.style;
    const double scale = style.size / shapingSize;

    QPainterPath letters;
    // Overlapping contours stay filled, where the odd-even rule would leave holes.
    letters.setFillRule(Qt::WindingFill);
    for (std::size_t index = 0; index < look.lines.size(); ++index) {
        const Point corner = look.cornerOfLine(index);
        // A line that starts above the bottom edge is kept whole, even if it hangs over.
        if (corner.y >= look.box.bottom()) {
            break;
        }
        // `addText` wants the baseline, not the top.
        letters.addText(corner.x / scale, (corner.y + style.size * baseline) / scale, face(style.font),
                        QString::fromStdString(look.lines[index].text));
    }
    return QTransform::fromScale(scale, scale).map(letters);
}

}  // namespace marovelle
