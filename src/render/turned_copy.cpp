#include "render/turned_copy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace marovelle {
namespace {

constexpr int fractionBits = 16;
constexpr double fixedOne = 1 << fractionBits;
constexpr std::uint64_t everyOtherByte = 0x00FF00FF00FF00FF;

// The four channels of a pixel, 16 bits apart, so that one multiplication weighs them all.
[[gnu::always_inline]] inline std::uint64_t spread(std::uint64_t pixel) {
    return (pixel | pixel << 24) & everyOtherByte;
}

[[gnu::always_inline]] inline std::uint32_t packed(std::uint64_t channels) {
    return static_cast<std::uint32_t>(channels | channels >> 24);
}

// `weight` 256ths of the way from one to the other.
[[gnu::always_inline]] inline std::uint64_t mix(std::uint64_t from, std::uint64_t to, std::uint64_t weight) {
    return ((from << 8) + (to - from) * weight) >> 8 & everyOtherByte;
}

// The stretch of a row, in target pixels, that is still known to fall on the sprite.
struct Span {
    double first;
    double last;

    // Keeps the x for which start + x * step lies between 0 and `limit`, with a little to spare for rounding.
    void keepWithin(double start, double step, double limit) {
        constexpr double spare = 0.1;
        if (std::abs(step) < 1e-9) {
            last = start >= spare && start <= limit - spare ? last : -1;
            return;
        }
        const double enters = (spare - start) / step;
        const double leaves = (limit - spare - start) / step;
        first = std::max(first, std::ceil(std::min(enters, leaves)));
        last = std::min(last, std::floor(std::max(enters, leaves)));
    }
};

void copyRow(const QImage& sprite, Point from, Point step, std::uint32_t* out, const std::uint32_t* end) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(sprite.constBits());
    const std::int64_t pitch = sprite.bytesPerLine() / 4;
    const std::int64_t du = std::llround(step.x * fixedOne);
    const std::int64_t dv = std::llround(step.y * fixedOne);
    std::int64_t u = std::llround(from.x * fixedOne);
    std::int64_t v = std::llround(from.y * fixedOne);
    for (; out != end; ++out, u += du, v += dv) {
        const std::uint32_t* near = pixels + (v >> fractionBits) * pitch + (u >> fractionBits);
        std::uint64_t upper = 0;
        std::uint64_t lower = 0;
        std::memcpy(&upper, near, sizeof upper);
        std::memcpy(&lower, near + pitch, sizeof lower);
        if ((upper | lower) == 0) {
            continue;
        }
        std::uint32_t colour = near[0];
        if (upper != std::rotl(lower, 32) || upper != lower) {
            const std::uint64_t down = v >> 8 & 0xFF;
            colour = packed(mix(mix(spread(colour), spread(near[pitch]), down),
                                mix(spread(near[1]), spread(near[pitch + 1]), down), u >> 8 & 0xFF));
        }
        const std::uint32_t alpha = colour >> 24;
        *out = alpha == 0xFF ? colour : colour + packed(mix(spread(*out), 0, alpha));
    }
}

}  // namespace

void copyTurned(const QImage& sprite, const Matrix& toTarget, QImage& target) {
    const Size size{static_cast<double>(sprite.width()), static_cast<double>(sprite.height())};
    const Rect area =
        toTarget.map(Rect{0, 0, size.width, size.height})
            .intersected({0, 0, static_cast<double>(target.width()), static_cast<double>(target.height())});
    if (area.empty() || size.width < 2 || size.height < 2) {
        return;
    }
    const Matrix toSprite = toTarget.inverted();
    const Point step{toSprite.a, toSprite.b};
    for (int y = static_cast<int>(area.y); y < std::min<double>(area.bottom(), target.height()); ++y) {
        const Point start = toSprite.map(Point{0.5, y + 0.5}) - Point{0.5, 0.5};
        Span span{0, target.width() - 1.0};
        span.keepWithin(start.x, step.x, size.width - 1);
        span.keepWithin(start.y, step.y, size.height - 1);
        if (span.first <= span.last) {
            auto* row = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
            copyRow(sprite, start + step * span.first, step, row + static_cast<int>(span.first),
                    row + static_cast<int>(span.last) + 1);
        }
    }
}

}  // namespace marovelle
