/*
 * Does the arithmetic of boxes and affine transforms. A box without a positive width and height is
 * empty, and joining, intersecting or mapping treats it as nothing. Matrices chain with the outer
 * one on the left.
 */
#include "stage/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marovelle {

// The left and top edges belong to the box, the right and bottom ones do not, so boxes side by
// side never both claim a point.
bool Rect::contains(Point point) const {
    return point.x >= x && point.x < right() && point.y >= y && point.y < bottom();
}

bool Rect::contains(const Rect& other) const {
    return other.x >= x && other.right() <= right() && other.y >= y && other.bottom() <= bottom();
}

Rect Rect::intersected(const Rect& other) const {
    if (empty() || other.empty()) {
        return {};
    }
    const double left = std::max(x, other.x);
    const double top = std::max(y, other.y);
    const Rect shared{left, top, std::min(right(), other.right()) - left,
                      std::min(bottom(), other.bottom()) - top};
    return shared.empty() ? Rect{} : shared;
}

Rect Rect::united(const Rect& other) const {
    // An empty box is ignored, or a default one would stretch the union to (0, 0).
    if (empty() || other.empty()) {
        return empty() ? other : *this;
    }
    const double left = std::min(x, other.x);
    const double top = std::min(y, other.y);
    return {left, top, std::max(right(), other.right()) - left, std::max(bottom(), other.bottom()) - top};
}

Matrix Matrix::placing(Point position, double scaleX, double scaleY, double degrees) {
    if (degrees == 0) {
        return {scaleX, 0, 0, scaleY, position.x, position.y};
    }
    const double radians = degrees * std::numbers::pi / 180;
    const double cos = std::cos(radians);
    const double sin = std::sin(radians);
    return {cos * scaleX, sin * scaleX, -sin * scaleY, cos * scaleY, position.x, position.y};
}

// The product applies `inner` first, so its shift is where this matrix sends the inner shift.
Matrix Matrix::operator*(const Matrix& inner) const {
    const Point origin = map(Point{inner.tx, inner.ty});
    return {a * inner.a + c * inner.b,
            b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,
            b * inner.c + d * inner.d,
            origin.x,
            origin.y};
}

Rect Matrix::map(const Rect& box) const {
    if (box.empty() || !usable()) {
        return {};
    }
    // Centre maps to centre, and the absolute values add up the reach of both sides: a 10 by 4 box
    // turned by 90 degrees becomes 4 by 10.
    return Rect::around(map(box.centre()), {std::abs(a) * box.width + std::abs(c) * box.height,
                                            std::abs(b) * box.width + std::abs(d) * box.height});
}

// Needs a determinant other than zero, which `usable` tests.
Matrix Matrix::inverted() const {
    const double det = a * d - b * c;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

double Matrix::scaleX() const {
    return std::hypot(a, b);
}

double Matrix::scaleY() const {
    return std::hypot(c, d);
}

bool Matrix::usable() const {
    constexpr double largestScale = 1e3;
    constexpr double farthest = 1e6;
    // Comparisons with NaN are false, so a matrix holding one is refused too.
    return std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d) < largestScale &&
           std::abs(tx) + std::abs(ty) < farthest && std::abs(a * d - b * c) > 1e-9;
}

}  // namespace marovelle
