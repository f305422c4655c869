#include "render/turned_copy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "render/conversions.h"

namespace marovelle {
namespace {

// Planning and painting a band's turned copies are built twice, for any processor and for those with AVX2,
// and the loader picks one as the game starts. AVX2 rounds in one instruction, widens pixels as it loads them
// and spares many copies between registers. Both do the same sums, so they paint the same pixels. What they
// call on every row is inlined, or it would be built only once, for any processor.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(MAROVELLE_NO_AVX2_CLONES)
#define ALSO_FOR_AVX2 [[gnu::target_clones("avx2", "default")]]
#else
#define ALSO_FOR_AVX2
#endif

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
    static constexpr double minimumStep = 1e-9;
    // How far inside the sprite's outermost pixels a walk keeps, with a little to spare for rounding.
    static constexpr double inside = 0.1;

    double first;
    double last;

    // 1 / step, which a copy works out once rather than dividing on every row; 0 for a step too small.
    static double reciprocal(double step) { return std::abs(step) < minimumStep ? 0 : 1 / step; }

    // Keeps the x for which start + x * step lies between `low` and `high`, given `perStep` = 1 / step.
    [[gnu::always_inline]] void keepBetween(double start, double step, double perStep, double low,
                                            double high) {
        if (std::abs(step) < minimumStep) {
            last = start >= low && start <= high ? last : -1;
            return;
        }
        const double enters = (low - start) * perStep;
        const double leaves = (high - start) * perStep;
        first = std::max(first, std::ceil(std::min(enters, leaves)));
        last = std::min(last, std::floor(std::max(enters, leaves)));
    }
    // Keeps the x for which start + x * step lies between 0 and `limit`, `inside` them.
    [[gnu::always_inline]] void keepWithin(double start, double step, double perStep, double limit) {
        keepBetween(start, step, perStep, inside, limit - inside);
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

// The walk is where smoothing a pixel would start, half a pixel up and to the left of the middle of the
// sprite's pixel that the target pixel's middle falls on.
void copyRowNearest(Walk walk, std::uint32_t* out, const std::uint32_t* end) {
    constexpr std::int64_t half = std::int64_t{1} << (fractionBits - 1);
    walk.u += half;
    walk.v += half;
    for (; out != end; ++out, walk.advance()) {
        if (const std::uint32_t colour = *walk.near(); colour != 0) {
            blend(colour, out);
        }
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
[[gnu::always_inline]] inline void copyRowByBlocks(Walk walk, std::uint32_t* out, const std::uint32_t* end) {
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

// The rows of a target that a turned copy falls on, each with the stretch of it that falls on the sprite
// and the walk over that stretch. The target holds some pixels of an image, with its top left pixel at `at`
// in it, and each walk is worked out from the image's own row and stepped from its first column, so that it
// does not depend on where the target begins.
class Rows {
public:
    Rows(const QImage& sprite, const SpriteBlocks* blocks, const Matrix& toImage, const QImage& target,
         QPoint at)
        : size_{static_cast<double>(sprite.width()), static_cast<double>(sprite.height())},
          area_(
              toImage.map(Rect{0, 0, size_.width, size_.height})
                  .intersected({static_cast<double>(at.x()), static_cast<double>(at.y()),
                                static_cast<double>(target.width()), static_cast<double>(target.height())})),
          toSprite_(toImage.inverted()),
          step_{toSprite_.a, toSprite_.b},
          left_(at.x()),
          right_(at.x() + target.width()),
          top_(at.y()),
          bottom_(at.y() + target.height()),
          walk_{reinterpret_cast<const std::uint32_t*>(sprite.constBits()),
                sprite.bytesPerLine() / 4,
                blocks == nullptr ? nullptr : blocks->codes(),
                blocks == nullptr ? 0 : blocks->across(),
                0,
                0,
                0,
                0,
                0} {
        // A copy that falls on nothing may have no usable inverse, whose steps could not be rounded.
        if (empty()) {
            return;
        }
        perStep_ = {Span::reciprocal(step_.x), Span::reciprocal(step_.y)};
        walk_.du = rounded(step_.x * fixedOne);
        walk_.dv = rounded(step_.y * fixedOne);
        constexpr double rowsAhead = 2;
        walk_.ahead = static_cast<std::uint64_t>(
            4 * (rounded(rowsAhead * toSprite_.d) * walk_.pitch + rounded(rowsAhead * toSprite_.c)));
    }

    bool empty() const { return area_.empty() || size_.width < 2 || size_.height < 2; }
    const Walk& walk() const { return walk_; }
    // From the image's pixels to the sprite's: the middle of pixel (x, y) of the image smooths the sprite
    // from `toSprite.map({x + 0.5, y + 0.5}) - (0.5, 0.5)` on.
    const Matrix& toSprite() const { return toSprite_; }

    // Calls `eachRow(walk, y, first, last)` for each row of the target that the copy paints, with the walk
    // set to the first pixel.
    template <class EachRow>
    [[gnu::always_inline]] void each(EachRow eachRow) {
        if (empty()) {
            return;
        }
        for (int y = static_cast<int>(area_.y); y < std::min<double>(area_.bottom(), bottom_); ++y) {
            const Point start = toSprite_.map(Point{0.5, y + 0.5}) - Point{0.5, 0.5};
            Span span{0, right_ - 1.0};
            span.keepWithin(start.x, step_.x, perStep_.x, size_.width - 1);
            span.keepWithin(start.y, step_.y, perStep_.y, size_.height - 1);
            const int first = static_cast<int>(std::max<double>(span.first, left_));
            if (first <= span.last) {
                const Point from = start + step_ * span.first;
                const std::int64_t skipped = first - static_cast<std::int64_t>(span.first);
                walk_.u = rounded(from.x * fixedOne) + skipped * walk_.du;
                walk_.v = rounded(from.y * fixedOne) + skipped * walk_.dv;
                eachRow(static_cast<const Walk&>(walk_), y - top_, first - left_,
                        static_cast<int>(span.last) - left_);
            }
        }
    }

private:
    Size size_;
    Rect area_;
    Matrix toSprite_;
    Point step_;
    Point perStep_;
    int left_;
    int right_;
    int top_;
    int bottom_;
    Walk walk_;
};

using RowCopy = void (*)(Walk, std::uint32_t*, const std::uint32_t*);

void copyRows(const QImage& sprite, const SpriteBlocks* blocks, const Matrix& toImage, QImage& target,
              QPoint at, RowCopy copyRow) {
    Rows rows(sprite, blocks, toImage, target, at);
    if (rows.empty()) {
        return;
    }
    auto* const pixels = reinterpret_cast<std::uint32_t*>(target.bits());
    const std::int64_t pitch = target.bytesPerLine() / 4;
    rows.each([&](const Walk& walk, int y, int first, int last) {
        std::uint32_t* row = pixels + y * pitch;
        copyRow(walk, row + first, row + last + 1);
    });
}

// Of the blocks that `opaque` says are, the biggest box.
QRect biggestBox(const std::vector<char>& opaque, int across, int down) {
    std::vector<int> heights(static_cast<std::size_t>(across) + 1);  // of the opaque blocks at and above
    std::vector<int> rising;                                         // columns whose heights rise
    QRect best;
    for (int y = 0; y < down; ++y) {
        for (int x = 0; x < across; ++x) {
            const auto at = static_cast<std::size_t>(x);
            heights[at] = opaque[static_cast<std::size_t>(y * across + x)] != 0 ? heights[at] + 1 : 0;
        }
        rising.clear();
        for (int x = 0; x <= across; ++x) {
            while (!rising.empty() &&
                   heights[static_cast<std::size_t>(rising.back())] >= heights[static_cast<std::size_t>(x)]) {
                const int height = heights[static_cast<std::size_t>(rising.back())];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                const QRect box(left, y - height + 1, x - left, height);
                if (height > 0 && box.width() * box.height() > best.width() * best.height()) {
                    best = box;
                }
            }
            rising.push_back(x);
        }
    }
    return best;
}

// Whether the pixels of a row from `first` to `last` are all `colour`, and whether all are opaque.
[[gnu::always_inline]] inline void compareRun(const std::uint32_t* first, const std::uint32_t* last,
                                              std::uint32_t colour, bool& same, bool& opaque) {
    constexpr std::uint32_t notAlpha = 0x00FFFFFF;
    std::uint32_t differs = 0;
    std::uint32_t seeThrough = 0;
    for (; first <= last; ++first) {
        differs |= *first ^ colour;
        seeThrough |= ~(*first | notAlpha);
    }
    same = same && differs == 0;
    opaque = opaque && seeThrough == 0;
}

#if defined(__SSE2__)
// The same for a whole block's `side` + 1 pixels of a row: all are alike when each is its right neighbour
// and the first is `colour`, and all are opaque when each and its neighbour are.
[[gnu::always_inline]] inline void compareBlockRun(const std::uint32_t* first, std::uint32_t colour,
                                                   bool& same, bool& opaque) {
    static_assert(SpriteBlocks::side % 4 == 0);
    __m128i alike = _mm_set1_epi32(-1);
    __m128i both = _mm_set1_epi32(-1);
    for (int at = 0; at < SpriteBlocks::side; at += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + at + 1));
        alike = _mm_and_si128(alike, _mm_cmpeq_epi32(four, next));
        both = _mm_and_si128(both, _mm_and_si128(four, next));
    }
    const __m128i all = _mm_set1_epi32(-1);
    same = same && *first == colour && _mm_movemask_epi8(alike) == 0xFFFF;
    opaque = opaque && _mm_movemask_epi8(
                           _mm_cmpeq_epi32(_mm_or_si128(both, _mm_set1_epi32(0x00FFFFFF)), all)) == 0xFFFF;
}
#else
[[gnu::always_inline]] inline void compareBlockRun(const std::uint32_t* first, std::uint32_t colour,
                                                   bool& same, bool& opaque) {
    compareRun(first, first + SpriteBlocks::side, colour, same, opaque);
}
#endif

}  // namespace

// A block at a time, each of its rows compared whole.
SpriteBlocks::SpriteBlocks(const QImage& sprite)
    : across_((sprite.width() + side - 1) / side),
      codes_(static_cast<std::size_t>(across_) * ((sprite.height() + side - 1) / side)) {
    const int width = sprite.width();
    const int height = sprite.height();
    const int down = (height + side - 1) / side;
    std::vector<char> solid(codes_.size());
    const std::uint32_t* rows[side + 1];
    for (int blockRow = 0; blockRow < down; ++blockRow) {
        const int top = blockRow * side;
        const int rowCount = std::min(side, height - 1 - top) + 1;
        for (int row = 0; row < rowCount; ++row) {
            rows[row] = reinterpret_cast<const std::uint32_t*>(sprite.constScanLine(top + row));
        }
        for (int block = 0; block < across_; ++block) {
            const int left = block * side;
            const int right = std::min(left + side, width - 1);
            const std::uint32_t first = rows[0][left];
            bool same = first != mixed;
            bool opaque = true;
            for (int row = 0; row < rowCount; ++row) {
                if (right == left + side) {
                    compareBlockRun(rows[row] + left, first, same, opaque);
                } else {
                    compareRun(rows[row] + left, rows[row] + right, first, same, opaque);
                }
            }
            const auto at = static_cast<std::size_t>(blockRow * across_ + block);
            codes_[at] = same ? first : mixed;
            solid[at] = opaque ? 1 : 0;
        }
    }
    // Which blocks only opaque pixels fill, with the row and column after them. A turned copy leaves out
    // what lies under these boxes of a copy above, so the more of them, the less it paints; but each costs
    // every row that it crosses, so only a few that are not too small are kept.
    constexpr int leastBlocks = 4;
    for (QRect box = biggestBox(solid, across_, down);
         !box.isEmpty() && opaqueCount_ < mostBoxes &&
         (opaqueCount_ == 0 || box.width() * box.height() >= leastBlocks);
         box = biggestBox(solid, across_, down)) {
        opaque_[opaqueCount_++] = box;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            std::fill_n(solid.begin() + y * across_ + box.left(), box.width(), 0);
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

// The walk over the sprite of a planned copy, and where its stretches begin; they end where the next copy's
// begin.
struct TurnedBand::Copy {
    Walk walk;
    std::size_t stretches;
};

TurnedBand::TurnedBand() = default;
TurnedBand::~TurnedBand() = default;

void TurnedBand::begin(QImage& rows, int top) {
    target_ = &rows;
    top_ = top;
    copies_.clear();
    stretches_.clear();
    const auto height = static_cast<std::size_t>(rows.height());
    covered_.resize(std::max(covered_.size(), height));
    std::for_each_n(covered_.begin(), height, [](std::vector<Covered>& row) { row.clear(); });
}

ALSO_FOR_AVX2 std::size_t TurnedBand::plan(const QImage& sprite, const SpriteBlocks& blocks,
                                           const Matrix& toImage) {
    if (blocks.empty()) {
        return none;
    }
    Rows rows(sprite, &blocks, toImage, *target_, {0, top_});
    const std::size_t planned = copies_.size();
    copies_.push_back({rows.walk(), stretches_.size()});
    rows.each([&](const Walk& row, int y, int first, int last) __attribute__((always_inline)) {
        leaveOut(copies_.back(), {y, first, last, row.u, row.v});
    });
    if (!rows.empty()) {
        coverOpaque(blocks, sprite.size(), toImage, rows.toSprite());
    }
    return planned;
}

// Notes the pixels of the band whose smoothed pixel starts in one of the sprite's opaque boxes. The walk
// along a row strays from the exact sums by up to half a unit of its fraction a pixel, from rounding its
// step, so a pixel counts only where the exact sums put it inside by more than the walk can stray. Every
// pixel that it notes, the copy paints opaque; a few at the edges that it paints opaque too may be missed.
ALSO_FOR_AVX2 void TurnedBand::coverOpaque(const SpriteBlocks& blocks, QSize sprite, const Matrix& toImage,
                                           const Matrix& toSprite) {
    const QSize size = target_->size();
    const double spare = (0.5 * size.width() + 64) / fixedOne;
    const double perU = Span::reciprocal(toSprite.a);
    const double perV = Span::reciprocal(toSprite.b);
    // The walk keeps inside the sprite's outermost pixels, and so does this, though they are transparent and
    // so no opaque box should reach them.
    for (const QRect& box : blocks.opaque()) {
        const QRect pixels = SpriteBlocks::inPixels(box);
        const double left = std::max<double>(pixels.left(), Span::inside) + spare;
        const double right = std::min<double>(pixels.right() + 1, sprite.width() - 1 - Span::inside) - spare;
        const double upper = std::max<double>(pixels.top(), Span::inside) + spare;
        const double lower =
            std::min<double>(pixels.bottom() + 1, sprite.height() - 1 - Span::inside) - spare;
        // The rows that it may cover, with one to spare either side.
        const Rect seen = toImage.map(fromQt(QRectF(pixels)));
        const int first = std::max(0, static_cast<int>(std::floor(seen.y)) - 1 - top_);
        const int last = std::min(size.height() - 1, static_cast<int>(std::ceil(seen.bottom())) + 1 - top_);
        for (int y = first; y <= last; ++y) {
            const Point start = toSprite.map(Point{0.5, y + top_ + 0.5}) - Point{0.5, 0.5};
            Span span{0, size.width() - 1.0};
            span.keepBetween(start.x, toSprite.a, perU, left, right);
            span.keepBetween(start.y, toSprite.b, perV, upper, lower);
            if (span.first <= span.last) {
                cover(y, {static_cast<int>(span.first), static_cast<int>(span.last)});
            }
        }
    }
}

void TurnedBand::cover(const QRect& pixels) {
    const QRect seen = pixels.translated(0, -top_).intersected(target_->rect());
    for (int y = seen.top(); y <= seen.bottom(); ++y) {
        cover(y, {seen.left(), seen.right()});
    }
}

// Adds to the copy the parts of a row that no copy above it covers.
void TurnedBand::leaveOut(const Copy& copy, const Stretch& whole) {
    const auto add = [&](int first, int last) {
        const std::int64_t skipped = first - whole.first;
        stretches_.push_back(
            {whole.y, first, last, whole.u + skipped * copy.walk.du, whole.v + skipped * copy.walk.dv});
    };
    int from = whole.first;
    for (const Covered& covered : covered_[static_cast<std::size_t>(whole.y)]) {
        if (covered.last < from) {
            continue;
        }
        if (covered.first > whole.last) {
            break;
        }
        if (covered.first > from) {
            add(from, covered.first - 1);
        }
        from = covered.last + 1;
        if (from > whole.last) {
            return;
        }
    }
    add(from, whole.last);
}

void TurnedBand::cover(int y, Covered pixels) {
    auto& row = covered_[static_cast<std::size_t>(y)];
    // The first that it touches or meets, and the first after it that it does not.
    auto first = std::ranges::find_if(row, [&](const Covered& one) { return one.last + 1 >= pixels.first; });
    auto end =
        std::find_if(first, row.end(), [&](const Covered& one) { return one.first > pixels.last + 1; });
    if (first == end) {
        row.insert(first, pixels);
        return;
    }
    first->first = std::min(first->first, pixels.first);
    first->last = std::max(std::prev(end)->last, pixels.last);
    row.erase(std::next(first), end);
}

ALSO_FOR_AVX2 void TurnedBand::paint(std::size_t planned) const {
    const Copy& copy = copies_[planned];
    const std::size_t end = planned + 1 < copies_.size() ? copies_[planned + 1].stretches : stretches_.size();
    auto* const pixels = reinterpret_cast<std::uint32_t*>(target_->bits());
    const std::int64_t pitch = target_->bytesPerLine() / 4;
    Walk walk = copy.walk;
    for (std::size_t at = copy.stretches; at < end; ++at) {
        const Stretch& stretch = stretches_[at];
        walk.u = stretch.u;
        walk.v = stretch.v;
        std::uint32_t* row = pixels + stretch.y * pitch;
        copyRowByBlocks(walk, row + stretch.first, row + stretch.last + 1);
    }
}

void copyTurned(const QImage& sprite, const Matrix& toTarget, QImage& target) {
    copyRows(sprite, nullptr, toTarget, target, {}, copyRowPlainly);
}

void copyTurned(const QImage& sprite, const SpriteBlocks& blocks, const Matrix& toImage, QImage& rows,
                int top) {
    copyRows(sprite, blocks.empty() ? nullptr : &blocks, toImage, rows, {0, top},
             blocks.empty() ? copyRowPlainly : copyRowByBlocks);
}

void copyNearest(const QImage& sprite, const Matrix& toImage, QImage& pixels, QPoint at) {
    copyRows(sprite, nullptr, toImage, pixels, at, copyRowNearest);
}

}  // namespace marovelle
