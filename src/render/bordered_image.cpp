#include "render/bordered_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sys/mman.h>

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

namespace {

// Memory that the system gives a page at a time, as it is first written to. Until then a page reads as
// zeros, which are transparent pixels.
class ReservedMemory {
public:
    explicit ReservedMemory(std::size_t size) : size_(size) {
        void* const at =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        bytes_ = at != MAP_FAILED ? static_cast<uchar*>(at) : nullptr;
    }
    ReservedMemory(const ReservedMemory&) = delete;
    ReservedMemory& operator=(const ReservedMemory&) = delete;
    ~ReservedMemory() {
        if (bytes_ != nullptr) {
            munmap(bytes_, size_);
        }
    }

    uchar* bytes() const { return bytes_; }

private:
    std::size_t size_;
    uchar* bytes_;
};

// How wide a ring a draw scaled by `scale` along one side needs. Qt may start a row or a column of the
// window up to half a pixel outside the image and take the pixel that lands there: within the ring where
// the image is drawn at half its size or more, but further out where it is squeezed, as a window much wider
// than it is tall squeezes the stage. A whole pixel of the window's worth of the image leaves room to spare.
int ringFor(double scale) {
    constexpr double ringSuffices = 0.5;
    const double size = std::abs(scale);
    return size >= ringSuffices ? 1 : static_cast<int>(std::ceil(1 / size)) + 1;
}

}  // namespace

void drawBordered(QPainter& painter, const QImage& image) {
    // Qt scales without turning and without smoothing in a way of its own, which is what reads past the
    // edges. The same image handed over as a part of the ring is scaled the same way, pixel for pixel, but
    // for what it reads past the part. Every other draw is left as it is.
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform transform = smooth ? QTransform() : painter.combinedTransform();
    if (smooth || transform.type() != QTransform::TxScale) {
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
    const QRectF part(QPointF(), image.size());
    // Squeezed to nothing, it covers no pixel's middle.
    constexpr double least = 1e-6;
    if (!(std::abs(transform.m11()) >= least && std::abs(transform.m22()) >= least)) {
        return;
    }
    const int ringX = ringFor(transform.m11());
    const int ringY = ringFor(transform.m22());
    if (ringX == 1 && ringY == 1) {
        const QImage whole(image.constBits() - pitch - sizeof(QRgb), image.width() + 2, image.height() + 2,
                           pitch, image.format());
        painter.drawImage(part, whole, part.translated(1, 1));
        return;
    }
    // Squeezed hard, it is drawn from a wider ring, which is made for the draw. Of the image, only the rows
    // that can land on the painter's rows are copied into it, with a step to spare: they are all that Qt
    // reads. The ring is never written: its memory is only reserved, and reads as transparent, so that the
    // draw costs the pages of the rows copied, however far out Qt may read.
    const int device = painter.device() != nullptr ? painter.device()->height() : 0;
    const auto rowAt = [&](double deviceRow) { return (deviceRow - transform.dy()) / transform.m22(); };
    const double from = std::min(rowAt(-1), rowAt(device + 1));
    const double to = std::max(rowAt(-1), rowAt(device + 1));
    const int first = static_cast<int>(std::max<double>(-ringY, std::floor(from) - ringY));
    const int last = static_cast<int>(std::min<double>(image.height() + ringY, std::ceil(to) + ringY));
    if (first >= last) {
        return;
    }
    const int wideWidth = image.width() + 2 * ringX;
    const int wideHeight = image.height() + 2 * ringY;
    const auto widePitch = static_cast<std::size_t>(wideWidth) * sizeof(QRgb);
    const ReservedMemory memory(widePitch * static_cast<std::size_t>(wideHeight));
    if (memory.bytes() == nullptr) {
        return;
    }
    const auto rowBytes = static_cast<std::size_t>(image.width()) * sizeof(QRgb);
    for (int y = std::max(first, 0); y < std::min(last, image.height()); ++y) {
        std::memcpy(memory.bytes() + static_cast<std::size_t>(y + ringY) * widePitch + ringX * sizeof(QRgb),
                    image.constScanLine(y), rowBytes);
    }
    const QImage wide(static_cast<const uchar*>(memory.bytes()), wideWidth, wideHeight,
                      static_cast<qsizetype>(widePitch), QImage::Format_ARGB32_Premultiplied);
    painter.drawImage(part, wide, part.translated(ringX, ringY));
}

}  // namespace marovelle
