#pragma once
// How two pictures differ, said in a way that tells where to look.

#include <QImage>
#include <string>

namespace marovelle {

// "none", or how many pixels differ and where the first of them is.
inline std::string differences(const QImage& one, const QImage& other) {
    if (one.size() != other.size()) {
        return "another size";
    }
    int count = 0;
    QPoint first;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (one.pixel(x, y) != other.pixel(x, y) && count++ == 0) {
                first = {x, y};
            }
        }
    }
    return count == 0 ? "none"
                      : std::to_string(count) + " pixels, the first at " + std::to_string(first.x()) + ", " +
                            std::to_string(first.y());
}

}  // namespace marovelle
