#pragma once
// Images that lie in memory inside a ring of transparent pixels, which the painter may read past their edges
// without harm.
//
// Scaling an image without smoothing and without turning it, Qt's painter can read a pixel past the image's
// edge: the pixel after a row's last, or a whole row before or after the image. A row before its first may
// even be taken for one far beyond its last, which crashes the game. Given the ring, and the image as a part
// of it, the painter reads the ring instead, and paints the pixels it means to. An image squeezed to much
// less than its size reads further out, by up to half of what one pixel of the window covers of it: it is
// drawn from a wider ring, made for the draw.

#include <QImage>
#include <QPainter>

namespace marovelle {

// A premultiplied image of that size with room for the ring around it, null if there is none. Neither its
// pixels nor its ring are set: `clearRing` clears the ring. A copy that is then written to leaves the ring
// behind, and costs a new one to draw.
QImage borderedImage(QSize size);

// Clears the ring beside `rows`, which are some of the rows of an image made by `borderedImage` or the whole
// of it, seen as an image of their own; and above them if they are its first, below them if its last. So the
// threads that paint a big image in parts clear its ring in parts too, each where it paints, and no one
// thread touches all of a new image's memory.
void clearRing(QImage& rows, bool first, bool last);

// Paints an image as `painter.drawImage(0, 0, image)` does with the painter's transform, opacity and clip,
// but reading nothing outside the ring. An image that has no ring, not being made by `borderedImage` or
// having been copied and written to since, is given one first; one that is squeezed hard, a wider one.
void drawBordered(QPainter& painter, const QImage& image);

}  // namespace marovelle
