#pragma once
// What a window shows of its stage: the stage stretched over all of the window's pixels, over the colour
// that shows where the stage leaves them uncovered. The window and the replay's shots at a window's size
// both paint through it.

#include <QImage>

namespace marovelle {

class Renderer;
class Stage;

class WindowFrame {
public:
    explicit WindowFrame(Renderer& renderer) : renderer_(renderer) {}

    // Paints the stage, or only the uncovered colour without one, at that many pixels. Unless `always`, it
    // paints only what is new: a frame of another size, or a stage that has changed. At the same size it
    // paints over the last frame, so that the renderer leaves alone the rows on which nothing has changed.
    // True if it painted.
    bool paint(Stage* stage, QSize pixels, bool always = false);

    const QImage& image() const { return image_; }

    // The next frame is painted into a fresh image.
    void forget() { image_ = {}; }

private:
    Renderer& renderer_;
    QImage image_;
};

}  // namespace marovelle
