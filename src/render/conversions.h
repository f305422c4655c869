/*
 * Turns rectangles, matrices and colours into Qt's types, and rectangles and colours back, the
 * argument's type choosing the overload.
 */
#pragma once
// Between the stage's plain values and Qt's.

#include <QColor>
#include <QRectF>
#include <QTransform>

#include "stage/colour.h"
#include "stage/geometry.h"

namespace marovelle {

inline QRectF toQt(const Rect& box) {
    return {box.x, box.y, box.width, box.height};
}

inline Rect fromQt(const QRectF& box) {
    return {box.x(), box.y(), box.width(), box.height()};
}

inline QTransform toQt(const Matrix& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

// The alpha is clamped first, as QColor takes no channel beyond 255; 0.5 becomes 128.
inline QColor toQt(Colour colour) {
    return {colour.red(), colour.green(), colour.blue(), qRound(qBound(0.0F, colour.alpha, 1.0F) * 255)};
}

// `rgb()` always reads as opaque, so the alpha is passed on separately.
inline Colour fromQt(const QColor& colour) {
    return {colour.rgb(), colour.alphaF()};
}

}  // namespace marovelle
