#include "render/turned_copy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The same as std::llround for the sizes met here, without a call into the library: a copy takes it twice a
// row. Taking away the whole part of a double leaves the rest exactly.
[[gnu::always_inline]] inline std::int64_t rounded(double value) {
    const auto whole = static_cast<std::int64_t>(value);
    const double rest = value - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

// The four channels of a pixel, 16 bits apart, so that one multiplication weighs them all.
[[gnu::always_inline]] inline std::uint64_t spread(std::uint64_t pixel) {
    return (pixel | pixel << 24) & everyOtherByte;
}

[[gnu::always_inline]] inline std::uint32_t packed(std::uint64_t channels) {
    return static_cast<std::uint32_t>(channels | channels >> 24);
}

// `weight` 256ths of the way from one to the other. Each channel comes out as (from (256 - weight) +
// to weight) / 256, rounded down, whatever the order of the sums.
[[gnu::always_inline]] inline std::uint64_t mix(std::uint64_t from, std::uint64_t to, std::uint64_t weight) {
    return ((from << 8) + (to - from) * weight) >> 8 & everyOtherByte;
}

[[gnu::always_inline]] inline std::uint32_t smoothed(const std::uint32_t* near, std::int64_t pitch,
                                                     std::int64_t u, std::int64_t v) {
    const std::uint64_t down = v >> 8 & 0xFF;
    return packed(mix(mix(spread(near[0]), spread(near[pitch]), down),
                      mix(spread(near[1]), spread(near[pitch + 1]), down), u >> 8 & 0xFF));
}

[[gnu::always_inline]] inline void blend(std::uint32_t colour, std::uint32_t* out) {
    const std::uint32_t alpha = colour >> 24;
    *out = alpha == 0xFF ? colour : colour + packed(mix(spread(*out), 0, alpha));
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

// One row's walk over the sprite, in pixels with 16 bits of fraction.
struct Walk {
    const std::uint32_t* pixels;
    std::int64_t pitch;
    const std::uint32_t* codes;
    int across;
    std::int64_t u;
    std::int64_t v;
    std::int64_t du;
    std::int64_t dv;
    std::uint64_t ahead;  // bytes from a pixel to the one that a few rows further down reads instead

    void advance() {
        u += du;
        v += dv;
    }
    const std::uint32_t* near() const { return pixels + (v >> fractionBits) * pitch + (u >> fractionBits); }
    std::uint32_t code() const {
        constexpr int blockBits = std::countr_zero(unsigned{SpriteBlocks::side});
        return codes[(v >> (fractionBits + blockBits)) * across + (u >> (fractionBits + blockBits))];
    }
};

void copyRowPlainly(Walk walk, std::uint32_t* out, const std::uint32_t* end) {
    for (; out != end; ++out, walk.advance()) {
        const std::uint32_t* near = walk.near();
        std::uint64_t upper = 0;
        std::uint64_t lower = 0;
        std::memcpy(&upper, near, sizeof upper);
        std::memcpy(&lower, near + walk.pitch, sizeof lower);
        if ((upper | lower) == 0) {
            continue;
        }
        const bool flat = upper == std::rotl(lower, 32) && upper == lower;
        blend(flat ? near[0] : smoothed(near, walk.pitch, walk.u, walk.v), out);
    }
}

#if defined(__SSE2__)
// `weight` 256ths of the way from each channel of one to the other's, in 16-bit lanes.
[[gnu::always_inline]] inline __m128i mixLanes(__m128i from, __m128i to, __m128i weight) {
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_slli_epi16(from, 8), _mm_mullo_epi16(_mm_sub_epi16(to, from), weight)), 8);
}

// The same sums as `smoothed` and `blend`, on all four channels at once.
[[gnu::always_inline]] inline void blendSmoothed(const Walk& walk, std::uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const std::uint32_t* near = walk.near();
    const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near)), zero);
    const __m128i lower =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near + walk.pitch)), zero);
    const __m128i sides = mixLanes(upper, lower, _mm_set1_epi16(static_cast<short>(walk.v >> 8 & 0xFF)));
    const __m128i colour =
        mixLanes(sides, _mm_srli_si128(sides, 8), _mm_set1_epi16(static_cast<short>(walk.u >> 8 & 0xFF)));
    const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(*out)), zero);
    const __m128i kept = _mm_sub_epi16(_mm_set1_epi16(256), _mm_shufflelo_epi16(colour, 0xFF));
    const __m128i result = _mm_add_epi16(colour, _mm_srli_epi16(_mm_mullo_epi16(under, kept), 8));
    *out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(result, result)));
}
#else
// Without SSE2, the plain sums.
inline void blendSmoothed(const Walk& walk, std::uint32_t* out) {
    blend(smoothed(walk.near(), walk.pitch, walk.u, walk.v), out);
}
#endif

#if defined(__SSE2__)
// The same for two neighbouring pixels of a row, which share the sums across and the blend.
[[gnu::always_inline]] inline void blendSmoothedPair(const Walk& first, const Walk& second,
                                                     std::uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const auto rows = [&](const Walk& walk, __m128i down) {
        const std::uint32_t* near = walk.near();
        const __m128i upper =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near)), zero);
        const __m128i lower =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(near + walk.pitch)), zero);
        return mixLanes(upper, lower, down);
    };
    // Four lanes of the first pixel's weight, then four of the second's.
    const auto weights = [](std::int64_t one, std::int64_t other) {
        const __m128i both =
            _mm_cvtsi32_si128(static_cast<int>((one >> 8 & 0xFF) | (other >> 8 & 0xFF) << 16));
        const __m128i twice = _mm_unpacklo_epi16(both, both);
        return _mm_unpacklo_epi32(twice, twice);
    };
    const __m128i down = weights(first.v, second.v);
    const __m128i sidesOfFirst = rows(first, _mm_unpacklo_epi64(down, down));
    const __m128i sidesOfSecond = rows(second, _mm_unpackhi_epi64(down, down));
    const __m128i colours =
        mixLanes(_mm_unpacklo_epi64(sidesOfFirst, sidesOfSecond),
                 _mm_unpackhi_epi64(sidesOfFirst, sidesOfSecond), weights(first.u, second.u));
    const __m128i under = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), zero);
    const __m128i kept =
        _mm_sub_epi16(_mm_set1_epi16(256), _mm_shufflehi_epi16(_mm_shufflelo_epi16(colours, 0xFF), 0xFF));
    const __m128i result = _mm_add_epi16(colours, _mm_srli_epi16(_mm_mullo_epi16(under, kept), 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(result, result));
}
#else
inline void blendSmoothedPair(const Walk& first, const Walk& second, std::uint32_t* out) {
    blendSmoothed(first, out);
    blendSmoothed(second, out + 1);
}
#endif

// A turned sprite is read across its rows, which the processor does not foresee; asking now for what a
// later row will need hides the wait behind the work in between.
[[gnu::always_inline]] inline void askAhead(const Walk& walk) {
    const auto near = reinterpret_cast<std::uintptr_t>(walk.near());
    __builtin_prefetch(reinterpret_cast<const void*>(near + walk.ahead));
    __builtin_prefetch(reinterpret_cast<const void*>(near + walk.ahead + walk.pitch * 4));
}

// Where a block is empty or of one colour, its code stands in for the four pixels around, which are not read.
// Mixed pixels are mostly next to more of them, and are smoothed two at a time.
void copyRowByBlocks(Walk walk, std::uint32_t* out, const std::uint32_t* end) {
    while (out != end) {
        const std::uint32_t code = walk.code();
        if (code == SpriteBlocks::mixed) {
            askAhead(walk);
            Walk next = walk;
            next.advance();
            if (out + 1 != end && next.code() == SpriteBlocks::mixed) {
                blendSmoothedPair(walk, next, out);
                walk = next;
                walk.advance();
                out += 2;
                continue;
            }
            blendSmoothed(walk, out);
        } else if (code != 0) {
            blend(code, out);
        }
        ++out;
        walk.advance();
    }
}

using RowCopy = void (*)(Walk, std::uint32_t*, const std::uint32_t*);

void copyRows(const QImage& sprite, const SpriteBlocks* blocks, const Matrix& toTarget, QImage& target,
              RowCopy copyRow) {
    const Size size{static_cast<double>(sprite.width()), static_cast<double>(sprite.height())};
    const Rect area =
        toTarget.map(Rect{0, 0, size.width, size.height})
            .intersected({0, 0, static_cast<double>(target.width()), static_cast<double>(target.height())});
    if (area.empty() || size.width < 2 || size.height < 2) {
        return;
    }
    const Matrix toSprite = toTarget.inverted();
    const Point step{toSprite.a, toSprite.b};
    auto* const rows = reinterpret_cast<std::uint32_t*>(target.bits());
    const std::int64_t targetPitch = target.bytesPerLine() / 4;
    Walk walk{reinterpret_cast<const std::uint32_t*>(sprite.constBits()),
              sprite.bytesPerLine() / 4,
              blocks == nullptr ? nullptr : blocks->codes(),
              blocks == nullptr ? 0 : blocks->across(),
              0,
              0,
              rounded(step.x * fixedOne),
              rounded(step.y * fixedOne),
              0};
    constexpr double rowsAhead = 2;
    walk.ahead = static_cast<std::uint64_t>(
        4 * (rounded(rowsAhead * toSprite.d) * walk.pitch + rounded(rowsAhead * toSprite.c)));
    for (int y = static_cast<int>(area.y); y < std::min<double>(area.bottom(), target.height()); ++y) {
        const Point start = toSprite.map(Point{0.5, y + 0.5}) - Point{0.5, 0.5};
        Span span{0, target.width() - 1.0};
        span.keepWithin(start.x, step.x, size.width - 1);
        span.keepWithin(start.y, step.y, size.height - 1);
        if (span.first <= span.last) {
            const Point from = start + step * span.first;
            walk.u = rounded(from.x * fixedOne);
            walk.v = rounded(from.y * fixedOne);
            std::uint32_t* row = rows + y * targetPitch;
            copyRow(walk, row + static_cast<int>(span.first), row + static_cast<int>(span.last) + 1);
        }
    }
}

}  // namespace

SpriteBlocks::SpriteBlocks(const QImage& sprite)
    : across_((sprite.width() + side - 1) / side),
      codes_(static_cast<std::size_t>(across_) * ((sprite.height() + side - 1) / side)) {
    const int width = sprite.width();
    const int height = sprite.height();
    for (int top = 0; top < height; top += side) {
        for (int left = 0; left < width; left += side) {
            const int right = std::min(left + side, width - 1);
            const auto* first = reinterpret_cast<const std::uint32_t*>(sprite.constScanLine(top)) + left;
            std::uint32_t code = *first == mixed ? mixed : *first;
            for (int y = top; y <= std::min(top + side, height - 1) && code != mixed; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(sprite.constScanLine(y));
                code = std::all_of(row + left, row + right + 1,
                                   [&](std::uint32_t pixel) { return pixel == code; })
                           ? code
                           : mixed;
            }
            codes_[static_cast<std::size_t>(top / side * across_ + left / side)] = code;
        }
    }
}

QRect solidArea(const QImage& sprite) {
    constexpr std::uint32_t opaque = 0xFF000000;
    QRect solid;
    for (int y = 0; y < sprite.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(sprite.constScanLine(y));
        const auto* const end = row + sprite.width();
        const auto* first = std::find_if(row, end, [](std::uint32_t pixel) { return pixel != 0; });
        if (first == end) {
            continue;
        }
        const auto* last = std::find_if_not(first, end, [](std::uint32_t pixel) { return pixel >= opaque; });
        const QRect strip(static_cast<int>(first - row), y, static_cast<int>(last - first), 1);
        const bool fits = solid.isNull() || (strip.left() == solid.left() && strip.right() == solid.right() &&
                                             y == solid.bottom() + 1);
        if (!fits || std::any_of(last, end, [](std::uint32_t pixel) { return pixel != 0; })) {
            return {};
        }
        solid = solid.isNull() ? strip : solid.united(strip);
    }
    return solid;
}

void copySolid(const QImage& sprite, const QRect& solid, QPoint at, QImage& target) {
    const QRect area = solid.translated(at).intersected(target.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memcpy(
            reinterpret_cast<std::uint32_t*>(target.scanLine(y)) + area.left(),
            reinterpret_cast<const std::uint32_t*>(sprite.constScanLine(y - at.y())) + area.left() - at.x(),
            sizeof(std::uint32_t) * static_cast<std::size_t>(area.width()));
    }
}

void copyTurned(const QImage& sprite, const Matrix& toTarget, QImage& target) {
    copyRows(sprite, nullptr, toTarget, target, copyRowPlainly);
}

void copyTurned(const QImage& sprite, const SpriteBlocks& blocks, const Matrix& toTarget, QImage& target) {
    if (blocks.empty()) {
        copyTurned(sprite, toTarget, target);
    } else {
        copyRows(sprite, &blocks, toTarget, target, copyRowByBlocks);
    }
}

}  // namespace marovelle
