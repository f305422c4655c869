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
    // Only the ring is cleared here: the image's own pixels are its maker's to paint.
    const auto rowBytes = static_cast<std::size_t>(whole->width()) * sizeof(QRgb);
    std::memset(whole->scanLine(0), 0, rowBytes);
    std::memset(whole->scanLine(whole->height() - 1), 0, rowBytes);
    for (int y = 1; y + 1 < whole->height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(whole->scanLine(y));
        row[0] = 0;
        row[whole->width() - 1] = 0;
    }
    return {whole->scanLine(1) + sizeof(QRgb),
            size.width(),
            size.height(),
            whole->bytesPerLine(),
            QImage::Format_ARGB32_Premultiplied,
            [](void* owner) { delete static_cast<QImage*>(owner); },
            whole};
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
