#pragma once
// Lays a turned or scaled sprite over an image, smoothed. Animated figures spend most of their frame here,
// and their sprites are largely empty or flat, which this skips and a general painter does not.

#include <QImage>

#include "stage/geometry.h"

namespace marovelle {

// Both images have 32 bits a pixel, premultiplied, and the sprite's outermost pixels are transparent.
void copyTurned(const QImage& sprite, const Matrix& toTarget, QImage& target);

}  // namespace marovelle
