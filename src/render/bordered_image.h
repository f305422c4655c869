#pragma once
// Images that lie in memory inside a ring of transparent pixels, which the painter may read past their edges
// without harm.
//
// Scaling an image without smoothing and without turning it, Qt's painter can read a pixel past the image's
// edge: the pixel after a row's last, or a whole row before or after the image. A row before its first may
// even be taken for one far beyond its last, which crashes the game. Given the ring, and the image as a part
// of it, the painter reads the ring instead, and paints the pixels it means to.

#include <QImage>
#include <QPainter>

namespace marovelle {

// A premultiplied image of that size, its own pixels unset, with the transparent ring around it; null if
// there is no room for it. A copy that is then written to leaves the ring behind, and costs a new one to
// draw.
QImage borderedImage(QSize size);

// Paints an image as `painter.drawImage(0, 0, image)` does with the painter's transform, opacity and clip,
// but reading nothing outside the ring. An image that has no ring, not being made by `borderedImage` or
// having been copied and written to since, is given one first.
void drawBordered(QPainter& painter, const QImage& image);

}  // namespace marovelle
