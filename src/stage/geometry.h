#pragma once
// Points, boxes and transforms in stage units: x to the right, y down, angles clockwise in degrees.

namespace marovelle {

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
    Point operator+(Point other) const { return {x + other.x, y + other.y}; }
    Point operator-(Point other) const { return {x - other.x, y - other.y}; }
    Point operator*(double factor) const { return {x * factor, y * factor}; }
};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static constexpr Rect around(Point centre, Size size) {
        return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
    }

    bool operator==(const Rect&) const = default;
    constexpr double right() const { return x + width; }
    constexpr double bottom() const { return y + height; }
    constexpr Point topLeft() const { return {x, y}; }
    constexpr Point centre() const { return {x + width / 2, y + height / 2}; }
    constexpr Size size() const { return {width, height}; }
    constexpr bool empty() const { return !(width > 0 && height > 0); }
    constexpr Rect moved(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    constexpr Rect inset(double dx, double dy) const {
        return {x + dx, y + dy, width - 2 * dx, height - 2 * dy};
    }
    constexpr Rect inset(double margin) const { return inset(margin, margin); }

    bool contains(Point point) const;
    bool contains(const Rect& other) const;
    bool overlaps(const Rect& other) const { return !intersected(other).empty(); }
    Rect intersected(const Rect& other) const;
    Rect united(const Rect& other) const;
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    // Scales, then turns, then moves.
    static Matrix placing(Point position, double scaleX = 1, double scaleY = 1, double degrees = 0);

    bool operator==(const Matrix&) const = default;
    Matrix operator*(const Matrix& inner) const;
    Point map(Point point) const { return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty}; }
    Rect map(const Rect& box) const;
    Matrix inverted() const;
    double scaleX() const;
    double scaleY() const;

    // False when it flattens everything or holds a number too wild to draw with.
    bool usable() const;
};

constexpr Rect stageRect{0, 0, 850, 500};

}  // namespace marovelle
