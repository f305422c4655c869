#pragma once
// Paints the stage into an image. Each drawing is rasterised once for its colours and scale and kept as a
// sprite, so that a frame is mostly copying. Sprites that are missing are made on all cores at once.

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/recent_cache.h"

namespace marovelle {

class ArtLibrary;
class Fonts;
class Stage;

class Renderer {
public:
    static constexpr std::size_t defaultCacheBytes = 60 << 20;

    // With a cache of 0 bytes every path is painted on every frame.
    Renderer(ArtLibrary& art, const Fonts& fonts, std::size_t cacheBytes = defaultCacheBytes);

    // What shows where the stage leaves the window uncovered.
    static constexpr QRgb uncovered = 0xFFF3ECFF;

    // Stretches the stage over the whole image, which should be RGB32 or ARGB32_Premultiplied, over `empty`.
    // Where this renderer painted the image last and nobody has written to it since, the rows on which
    // nothing has changed are left as they are.
    void paint(Stage& stage, QImage& target, QColor empty = QColor::fromRgba(uncovered));

private:
    class Frame;
    struct Sprite;

    ArtLibrary& art_;
    const Fonts& fonts_;
    RecentCache<std::uint64_t, std::shared_ptr<Sprite>> sprites_;
    std::size_t lastCalls_ = 0;  // what the last frame drew, to make room for as much in the next
    // The last image painted, as it was left, with what was on each of its rows. What the last frame
    // copied is held, so that while the next is listed no new sprite can be where one of those was.
    qint64 painted_ = 0;
    std::vector<std::uint64_t> rows_;
    std::vector<std::shared_ptr<const Sprite>> shown_;
};

}  // namespace marovelle
