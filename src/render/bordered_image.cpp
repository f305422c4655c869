#include "render/bordered_image.h"

#include <cstring>

namespace marovelle {

QImage borderedImage(QSize size) {
    if (size.isEmpty()) {
        return {};
    }
    auto* whole = new QImage(size + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    if (whole->isNull()) {
        delete whole;
        return {};
    }
    return {whole->scanLine(1) + sizeof(QRgb),
            size.width(),
            size.height(),
            whole->bytesPerLine(),
            QImage::Format_ARGB32_Premultiplied,
            [](void* owner) { delete static_cast<QImage*>(owner); },
            whole};
}

void clearRing(QImage& rows, bool first, bool last) {
    const qsizetype pitch = rows.bytesPerLine();
    uchar* const top = rows.bits();
    for (int y = 0; y < rows.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(top + y * pitch);
        row[-1] = 0;
        row[rows.width()] = 0;
    }
    const auto rowBytes = static_cast<std::size_t>(rows.width() + 2) * sizeof(QRgb);
    if (first) {
        std::memset(top - pitch - sizeof(QRgb), 0, rowBytes);
    }
    if (last) {
        std::memset(top + rows.height() * pitch - sizeof(QRgb), 0, rowBytes);
    }
}

void drawBordered(QPainter& painter, const QImage& image) {
    // Qt scales without turning and without smoothing in a way of its own, which is what reads past the
    // edges. The same image handed over as a part of the ring is scaled the same way, pixel for pixel, but
    // for what it reads past the part. Every other draw is left as it is.
    if (painter.testRenderHint(QPainter::SmoothPixmapTransform) ||
        painter.combinedTransform().type() != QTransform::TxScale) {
        painter.drawImage(0, 0, image);
        return;
    }
    // A copy that was written to has its own pixels, without the ring: it gets one again here.
    const qsizetype pitch = image.bytesPerLine();
    if (pitch != static_cast<qsizetype>(image.width() + 2) * qsizetype{sizeof(QRgb)} ||
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        QImage ringed = borderedImage(image.size());
        if (ringed.isNull()) {
            return;
        }
        clearRing(ringed, true, true);
        QPainter copying(&ringed);
        copying.setCompositionMode(QPainter::CompositionMode_Source);
        copying.drawImage(0, 0, image);
        copying.end();
        drawBordered(painter, ringed);
        return;
    }
    const QImage whole(image.constBits() - pitch - sizeof(QRgb), image.width() + 2, image.height() + 2, pitch,
                       image.format());
    painter.drawImage(QRectF(QPointF(), image.size()), whole, QRectF(QPointF(1, 1), image.size()));
}

}  // namespace marovelle
