#pragma once
// Paints the stage into an image. Each drawing is rasterised once for its colours and scale and kept as a
// sprite, so that a frame is mostly copying. Sprites that are missing are made on all cores at once.

#include <QImage>
#include <cstdint>
#include <memory>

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

    // Stretches the stage over the whole image, which should be RGB32 or ARGB32_Premultiplied. What the
    // stage leaves uncovered keeps what it held.
    void paint(Stage& stage, QImage& target);

private:
    class Frame;
    struct Sprite;

    ArtLibrary& art_;
    const Fonts& fonts_;
    RecentCache<std::uint64_t, std::shared_ptr<Sprite>> sprites_;
    std::size_t lastCalls_ = 0;  // what the last frame drew, to make room for as much in the next
};

}  // namespace marovelle
