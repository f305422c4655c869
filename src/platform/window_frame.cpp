/*
 * Keeps the last painted image and paints again only when its size, its stage or the caller
 * demands it.
 */
#include "platform/window_frame.h"

#include "render/renderer.h"
#include "stage/stage.h"

namespace marovelle {

bool WindowFrame::paint(Stage* stage, QSize pixels, bool always) {
    const bool resized = image_.size() != pixels;
    if (resized) {
        // A new QImage has undefined pixels, so a change of size must lead to painting below.
        image_ = QImage(pixels, QImage::Format_RGB32);
    }
    if (!resized && !always && (stage == nullptr || !stage->dirty())) {
        return false;
    }
    if (stage != nullptr) {
        renderer_.paint(*stage, image_);
    } else {
        image_.fill(Renderer::uncovered);
    }
    return true;
}

}  // namespace marovelle
