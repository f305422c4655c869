#pragma once
// Where each place between a text field's characters lies in its box, as the renderer sets the lines.
// Places are counted in 16-bit units from the start of the text.

#include <QFontMetricsF>
#include <QString>
#include <vector>

#include "stage/geometry.h"

namespace marovelle {

class Fonts;
class TextField;

class CaretMap {
public:
    CaretMap(const TextField& field, const Fonts& fonts);

    // A box without width, as high as the line.
    Rect caretAt(int place) const;
    int placeAt(Point point) const;

    // One box for each line that the stretch touches.
    std::vector<Rect> boxesBetween(int from, int to) const;

private:
    struct Line {
        QString text;
        int start;
        Point corner;

        int end() const { return start + static_cast<int>(text.size()); }
    };

    Rect caretOn(const Line& line, int place) const;

    QFontMetricsF metrics_;
    double scale_;
    double pitch_;
    std::vector<Line> lines_;  // never empty
};

}  // namespace marovelle
