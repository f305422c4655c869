#pragma once
// Lays a turned or scaled sprite over an image, smoothed or not. Animated figures spend most of their frame
// here, and their sprites are largely empty or flat, which this skips and a general painter does not.

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "stage/geometry.h"

namespace marovelle {

// What each small square of a sprite holds: nothing, a single colour, or a mixture. Reading this instead
// of the pixels spares most of the memory traffic of a copy, which is what a copy waits on.
class SpriteBlocks {
public:
    static constexpr int side = 8;
    static constexpr std::uint32_t mixed = 1;    // no premultiplied colour has this value
    static constexpr std::size_t mostBoxes = 8;  // of `opaque`

    SpriteBlocks() = default;
    explicit SpriteBlocks(const QImage& sprite);

    static std::size_t bytesFor(int width, int height) {
        return sizeof(std::uint32_t) * static_cast<std::size_t>((width + side - 1) / side) *
               static_cast<std::size_t>((height + side - 1) / side);
    }

    bool empty() const { return codes_.empty(); }
    int across() const { return across_; }
    // Boxes of blocks, in blocks, whose pixels are all opaque, with the row and column after them: every
    // smoothed pixel that starts in one is opaque. The biggest comes first, then the biggest of the blocks
    // that are left, and so on, while they are worth the trouble; none if there is no such block.
    std::span<const QRect> opaque() const { return {opaque_.data(), opaqueCount_}; }
    // A box of blocks in pixels.
    static QRect inPixels(const QRect& box) {
        return {box.x() * side, box.y() * side, box.width() * side, box.height() * side};
    }
    // Block (x, y) covers the pixels from (side x, side y) up to and including (side x + side, side y +
    // side): a smoothed pixel that starts in it reads only pixels of that block.
    const std::uint32_t* codes() const { return codes_.data(); }

private:
    int across_ = 0;
    std::vector<std::uint32_t> codes_;
    // Kept here rather than on their own, as a band looks at them for every copy that it plans.
    std::array<QRect, mostBoxes> opaque_;
    std::size_t opaqueCount_ = 0;
};

// Both images have 32 bits a pixel, premultiplied, and the sprite's outermost pixels are transparent.
// Without blocks it reads every pixel; with them it paints exactly the same, faster, and all four channels
// of a pixel are weighed at once.
void copyTurned(const QImage& sprite, const Matrix& toTarget, QImage& target);
// `rows` may be some rows of a bigger image, from its row `top` down, and `toImage` is onto that image.
// Each pixel comes out the same however the image is cut into rows.
void copyTurned(const QImage& sprite, const SpriteBlocks& blocks, const Matrix& toImage, QImage& rows,
                int top = 0);
// Lays over each pixel, unsmoothed, the sprite's pixel that its middle falls on. `pixels` may be some
// pixels of a bigger image, with its top left pixel at `at` in it, and `toImage` is onto that image. Each
// pixel comes out the same however the image is cut.
void copyNearest(const QImage& sprite, const Matrix& toImage, QImage& pixels, QPoint at = {});

// The turned copies that one band of an image takes, planned from the topmost down and then painted from
// the bottom up. Where a later copy lays opaque pixels, the copies under it leave those pixels out, as they
// would be painted over anyway: the band ends up exactly as if each were copied in turn. Its lists are kept
// from one band to the next, so that planning allocates nothing once they have grown.
class TurnedBand {
public:
    static constexpr std::size_t none = ~std::size_t{0};

    TurnedBand();
    TurnedBand(const TurnedBand&) = delete;
    TurnedBand& operator=(const TurnedBand&) = delete;
    ~TurnedBand();

    // For copies onto `rows`, which must stay as they are until they are painted. They are the rows of an
    // image from its row `top` down, as for `copyTurned`.
    void begin(QImage& rows, int top = 0);

    // The copies must be planned in turn from the topmost down, and none painted before all are planned.
    // Sprites without blocks are not planned, and `none` is returned.
    std::size_t plan(const QImage& sprite, const SpriteBlocks& blocks, const Matrix& toImage);
    // Notes, in turn with the copies, that something else paints these pixels of the image opaque.
    void cover(const QRect& pixels);
    void paint(std::size_t planned) const;

private:
    // The pixels of a row that a copy paints, and where in the sprite the first of them reads.
    struct Stretch {
        int y;
        int first;
        int last;
        std::int64_t u;
        std::int64_t v;
    };
    struct Copy;
    struct Covered {
        int first;
        int last;
    };

    void leaveOut(const Copy& copy, const Stretch& whole);
    void coverOpaque(const SpriteBlocks& blocks, QSize sprite, const Matrix& toImage, const Matrix& toSprite);
    void cover(int y, Covered pixels);

    QImage* target_ = nullptr;
    int top_ = 0;
    std::vector<Copy> copies_;
    std::vector<Stretch> stretches_;
    std::vector<std::vector<Covered>> covered_;  // for each row, in order and apart
};

// The box that holds all a sprite shows, if every pixel in it is opaque; otherwise an empty one. Such a
// sprite, like a background, replaces what lies under that box and leaves the rest alone.
QRect solidArea(const QImage& sprite);

// Lays such a sprite with its top left pixel at `at`, which is the same as painting it there.
void copySolid(const QImage& sprite, const QRect& solid, QPoint at, QImage& target);

}  // namespace marovelle
