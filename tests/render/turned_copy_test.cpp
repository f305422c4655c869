#include "render/turned_copy.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <utility>
#include <vector>

#include "render/conversions.h"

namespace marovelle {
namespace {

// Flat fills, a translucent one over them, a soft gradient and transparent margins: every kind of block.
QImage testSprite(int width, int height) {
    QImage sprite(width, height, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(2, 2, width / 2, height - 4, QColor(250, 10, 90));
    painter.fillRect(width / 3, height / 4, width / 2, height / 3, QColor(0, 200, 255, 120));
    QLinearGradient shade(0, 0, width, height);
    shade.setColorAt(0, QColor(30, 90, 20, 255));
    shade.setColorAt(1, QColor(240, 220, 10, 40));
    painter.setBrush(shade);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(width * 0.4, height * 0.45, width * 0.55, height * 0.5));
    return sprite;
}

int worstDifference(const QImage& one, const QImage& other) {
    int worst = 0;
    for (qsizetype i = 0; i < one.sizeInBytes(); ++i) {
        worst = std::max(worst, std::abs(one.constBits()[i] - other.constBits()[i]));
    }
    return worst;
}

const Matrix placings[] = {
    Matrix::placing({20, 5}, 1, 1, 33),
    Matrix::placing({30, -6}, -1.4, 0.8, 0),
    Matrix::placing({55, 40}, 1, 1, 90),
    Matrix::placing({10, 20}, 0.75, 0.75, 200),
    Matrix::placing({900, 0}, 1, 1, 10),
    Matrix::placing({-30.37, 12.81}, 1.91, -0.47, 271.3),
    Matrix::placing({44.5, 70.25}, -0.6, -2.2, 359.9),
    Matrix::placing({3.125, 1.0625}, 3.7, 3.7, 0.01),
};

TEST(TurnedCopy, AgreesWithThePainterAtAnyAngleAndOverEveryEdge) {
    const QImage sprite = testSprite(40, 30);
    for (const Matrix& placing : placings) {
        QImage ours(50, 50, QImage::Format_RGB32);
        ours.fill(QColor(90, 140, 60));
        QImage theirs = ours.copy();
        copyTurned(sprite, placing, ours);
        QPainter painter(&theirs);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(toQt(placing));
        painter.drawImage(0, 0, sprite);
        painter.end();
        EXPECT_LT(worstDifference(ours, theirs), 20) << placing.tx;
    }
}

// Reading blocks must not change a single pixel of what is painted.
TEST(TurnedCopy, BlocksPaintWhatThePixelsWould) {
    for (const QSize size : {QSize(40, 30), QSize(123, 77), QSize(17, 250)}) {
        const QImage sprite = testSprite(size.width(), size.height());
        const SpriteBlocks blocks(sprite);
        for (const Matrix& placing : placings) {
            for (const auto format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                QImage plain(131, 97, format);
                plain.fill(QColor(90, 140, 60, 200));
                QImage fast = plain.copy();
                copyTurned(sprite, placing, plain);
                copyTurned(sprite, blocks, placing, fast);
                EXPECT_EQ(worstDifference(plain, fast), 0) << placing.tx << ' ' << size.width();
            }
        }
    }
}

// Every pixel, with a transparent margin, so that whichever pixel a copy takes shows.
QImage everyPixelApart(int width, int height) {
    QImage sprite(width, height, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            const int alpha = (x + 3 * y) % 4 == 0 ? 128 : 255;
            sprite.setPixel(x, y, qPremultiply(qRgba(x * 41 % 256, y * 23 % 256, (x * y) % 256, alpha)));
        }
    }
    return sprite;
}

// Unsmoothed, a pixel takes the sprite's pixel that its middle falls on, which a walk along its row misses
// only a hair from where two meet; and it takes the same one however the image is cut into pieces, each
// laid on its own.
TEST(TurnedCopy, AnUnsmoothedCopyTakesThePixelUnderEachMiddleHoweverTheImageIsCut) {
    const QImage sprite = everyPixelApart(37, 29);
    const QColor ground(90, 140, 60, 200);
    for (const Matrix& placing : placings) {
        QImage whole(131, 97, QImage::Format_ARGB32_Premultiplied);
        whole.fill(ground);
        copyNearest(sprite, placing, whole);
        const Matrix toSprite = placing.inverted();
        int checked = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const Point at = toSprite.map(Point{x + 0.5, y + 0.5});
                const Point under{std::floor(at.x), std::floor(at.y)};
                const bool clear =
                    std::abs(at.x - std::round(at.x)) > 1e-3 && std::abs(at.y - std::round(at.y)) > 1e-3;
                if (!clear) {
                    continue;
                }
                ++checked;
                QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
                one.fill(ground);
                if (QRectF(0, 0, sprite.width(), sprite.height()).contains(under.x, under.y)) {
                    QPainter(&one).drawImage(
                        0, 0, sprite.copy(static_cast<int>(under.x), static_cast<int>(under.y), 1, 1));
                }
                ASSERT_EQ(whole.pixel(x, y), one.pixel(0, 0)) << placing.tx << ": " << x << ", " << y;
            }
        }
        EXPECT_GT(checked, whole.width() * whole.height() * 9 / 10);
        for (const QRect piece : {QRect(0, 13, 131, 30), QRect(17, 5, 60, 71), QRect(40, 50, 91, 47)}) {
            QImage cut(piece.size(), QImage::Format_ARGB32_Premultiplied);
            cut.fill(ground);
            copyNearest(sprite, placing, cut, piece.topLeft());
            EXPECT_EQ(worstDifference(cut, whole.copy(piece)), 0)
                << placing.tx << " in " << piece.x() << ", " << piece.y();
        }
    }
}

// A background: opaque, with the transparent margin that every sprite has.
TEST(TurnedCopy, SolidSpritesAreCopiedAsThePainterPaintsThem) {
    QImage sprite(60, 40, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.fillRect(1, 1, 58, 38, QColor(30, 120, 200));
    painter.fillRect(10, 5, 20, 20, QColor(240, 200, 20));
    painter.end();
    const QRect solid = solidArea(sprite);
    EXPECT_EQ(solid, QRect(1, 1, 58, 38));
    for (const QPoint at : {QPoint(0, 0), QPoint(-25, 7), QPoint(40, -30), QPoint(70, 50)}) {
        for (const auto format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            QImage theirs(80, 60, format);
            theirs.fill(QColor(90, 140, 60, 200));
            QImage ours = theirs.copy();
            QPainter(&theirs).drawImage(at, sprite);
            copySolid(sprite, solid, at, ours);
            EXPECT_EQ(worstDifference(ours, theirs), 0) << at.x() << ' ' << at.y();
        }
    }
}

// Each sprite is painted with its fills in turn, each replacing what was under it.
TEST(TurnedCopy, OnlyAnOpaqueBoxWithNothingAroundIsSolid) {
    struct Fill {
        QRect area;
        QColor colour = Qt::red;
    };
    const QColor seeThrough(0, 0, 255, 128);
    const std::vector<std::pair<std::vector<Fill>, QRect>> cases = {
        {{}, {}},
        {{{{3, 4, 5, 6}}}, {3, 4, 5, 6}},
        {{{{1, 1, 28, 18}}, {{5, 5, 1, 1}, seeThrough}}, {}},
        {{{{1, 1, 28, 18}}, {{6, 6, 2, 2}, Qt::transparent}}, {}},
        {{{{1, 1, 10, 10}}, {{1, 11, 5, 5}}}, {}},
        {{{{1, 1, 10, 3}}, {{1, 8, 10, 3}}}, {}},
        {{{{1, 1, 10, 3}}, {{20, 1, 3, 3}}}, {}},
    };
    for (const auto& [fills, solid] : cases) {
        QImage sprite(30, 20, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter painter(&sprite);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const Fill& fill : fills) {
            painter.fillRect(fill.area, fill.colour);
        }
        painter.end();
        EXPECT_EQ(solidArea(sprite), solid) << fills.size();
    }
}

TEST(TurnedCopy, BlocksTellEmptyFlatAndMixedApart) {
    QImage sprite(20, 12, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter(&sprite).fillRect(8, 0, 12, 12, QColor(10, 20, 30));
    const SpriteBlocks blocks(sprite);
    ASSERT_EQ(blocks.across(), 3);
    // A block reaches one pixel into its neighbours, so the first one here meets the fill.
    EXPECT_EQ(blocks.codes()[0], SpriteBlocks::mixed);
    EXPECT_EQ(blocks.codes()[1], 0xFF0A141EU);
    EXPECT_EQ(blocks.codes()[2], 0xFF0A141EU);
    EXPECT_EQ(blocks.codes()[3], SpriteBlocks::mixed);
    EXPECT_EQ(blocks.codes()[4], 0xFF0A141EU);
}

// A block is opaque only with the row and column after it, so that every smoothed pixel starting in it is.
// The biggest box of such blocks comes first, then the biggest of those left, down to a few blocks.
TEST(TurnedCopy, BlocksFindTheBiggestOpaqueBoxes) {
    const QColor seeThrough(0, 0, 255, 128);
    struct Case {
        QRect fill;
        QRect hole;                // painted see-through over the fill
        std::vector<QRect> boxes;  // in blocks
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{0, 0, 9, 9}, {}, {{0, 0, 1, 1}}},
        {{0, 0, 8, 9}, {}, {}},
        {{8, 0, 41, 25}, {}, {{1, 0, 5, 3}}},
        {{0, 0, 48, 24}, {20, 10, 1, 1}, {{3, 0, 3, 3}, {0, 0, 2, 3}}},
        // What is left beside the biggest box is too small to keep.
        {{0, 0, 48, 24}, {20, 2, 1, 1}, {{0, 1, 6, 2}}},
        {{0, 0, 48, 24}, {47, 23, 1, 1}, {{0, 0, 5, 3}}},
    };
    for (const Case& one : cases) {
        QImage sprite(48, 24, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter painter(&sprite);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(one.fill, QColor(200, 30, 40));
        painter.fillRect(one.hole, seeThrough);
        painter.end();
        const SpriteBlocks blocks(sprite);
        EXPECT_EQ(std::vector(blocks.opaque().begin(), blocks.opaque().end()), one.boxes)
            << one.fill.width() << ' ' << one.hole.x();
    }
}

// Planned from the top down, a band leaves out what later copies cover, and must still end up exactly as
// copying each in turn does, and as copying onto the whole image does.
TEST(TurnedCopy, ABandPaintsWhatCopyingEachInTurnPaints) {
    // Mostly opaque, with a soft edge and a shaded inside, as clothes are.
    QImage cloth(90, 70, QImage::Format_ARGB32_Premultiplied);
    cloth.fill(Qt::transparent);
    {
        QPainter painter(&cloth);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, 90, 70);
        shade.setColorAt(0, QColor(200, 40, 90));
        shade.setColorAt(1, QColor(40, 90, 200));
        painter.setBrush(shade);
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRoundedRect(QRectF(2.5, 3.5, 85, 63), 12, 12);
    }
    const QImage pattern = testSprite(60, 45);
    const std::vector<std::pair<const QImage*, Matrix>> copies = {
        {&pattern, Matrix::placing({5, 5}, 1.3, 1.3, 12)},
        {&cloth, Matrix::placing({20, 0}, 1, 0.95, 3)},
        {&pattern, Matrix::placing({60, 30}, 1, 1, -40)},
        {&cloth, Matrix::placing({25.5, 10.25}, 1.01, 0.96, 2)},
        {&cloth, Matrix::placing({70, -20}, 0.8, 0.8, 75)},
        {&pattern, Matrix::placing({-10, 40}, -1, 1, 0.5)},
        {&cloth, Matrix::placing({0, 38}, 1.2, 1.1, -1)},
    };
    const QRect filled(30, 20, 50, 30);  // an opaque fill in the middle of them
    const std::size_t filledAfter = 3;
    std::vector<SpriteBlocks> blocks;
    for (const auto& [sprite, placing] : copies) {
        blocks.emplace_back(*sprite);
    }
    for (const auto format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage whole(140, 120, format);
        whole.fill(QColor(90, 140, 60, 200));
        QImage inTurn = whole.copy();
        QImage banded = whole.copy();
        for (std::size_t i = 0; i < copies.size(); ++i) {
            copyTurned(*copies[i].first, blocks[i], copies[i].second, whole);
            if (i + 1 == filledAfter) {
                QPainter(&whole).fillRect(filled, QColor(250, 250, 0));
            }
        }
        // Bands that cut the copies anywhere.
        for (const auto& [top, height] : {std::pair{0, 37}, {37, 1}, {38, 50}, {88, 32}}) {
            QImage rows(inTurn.scanLine(top), inTurn.width(), height, inTurn.bytesPerLine(), format);
            QImage bandRows(banded.scanLine(top), banded.width(), height, banded.bytesPerLine(), format);
            const QRect fill = filled.translated(0, -top);
            for (std::size_t i = 0; i < copies.size(); ++i) {
                copyTurned(*copies[i].first, blocks[i], copies[i].second, rows, top);
                if (i + 1 == filledAfter) {
                    QPainter(&rows).fillRect(fill, QColor(250, 250, 0));
                }
            }
            TurnedBand band;
            band.begin(bandRows, top);
            std::vector<std::size_t> planned(copies.size());
            for (std::size_t i = copies.size(); i-- > 0;) {
                planned[i] = band.plan(*copies[i].first, blocks[i], copies[i].second);
                if (i == filledAfter) {
                    band.cover(filled);
                }
            }
            for (std::size_t i = 0; i < copies.size(); ++i) {
                band.paint(planned[i]);
                if (i + 1 == filledAfter) {
                    QPainter(&bandRows).fillRect(fill, QColor(250, 250, 0));
                }
            }
        }
        EXPECT_EQ(worstDifference(whole, inTurn), 0) << format;
        EXPECT_EQ(worstDifference(whole, banded), 0) << format;
    }
}

// Along a long row the walk strays from the exact sums, as its step is rounded. Here it strays out of an
// opaque box onto a see-through column, so that a little of what is under shows through one pixel, which
// the band must not leave out.
TEST(TurnedCopy, ABandLeavesOutOnlyWhatTheWalkPaintsOpaque) {
    constexpr int width = 1100;
    constexpr int height = 42;
    // See-through, then opaque from `boxesFrom` on, but for every 24th column and the 10th after it: only
    // every third column of blocks is opaque, and each is the edge of a box on both sides.
    constexpr int boxesFrom = 1000;
    QImage columns(width, height, QImage::Format_ARGB32_Premultiplied);
    columns.fill(Qt::transparent);
    {
        QPainter painter(&columns);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(1, 1, boxesFrom - 1, height - 2, QColor(200, 30, 40, 128));
        painter.fillRect(boxesFrom, 1, width - 1 - boxesFrom, height - 2, QColor(200, 30, 40));
        for (int x = boxesFrom; x < width - 1; ++x) {
            if (x % 24 == 7 || x % 24 == 17) {
                painter.fillRect(x, 1, 1, height - 2, QColor(200, 30, 40, 128));
            }
        }
    }
    QImage under(width + 20, height + 10, QImage::Format_ARGB32_Premultiplied);
    under.fill(Qt::transparent);
    QPainter(&under).fillRect(1, 1, width + 18, height + 8, QColor(20, 200, 60));
    const SpriteBlocks blocks(columns);
    const SpriteBlocks underBlocks(under);
    ASSERT_FALSE(blocks.opaque().empty());
    const int edge = SpriteBlocks::inPixels(blocks.opaque().front()).right() + 1;

    // A scale whose step, rounded, is out by nearly half a unit of the walk's fraction on every pixel. The
    // copy is placed so that at image column `at`, a thousand pixels into the row, the exact sums fall a
    // hair inside the box's right edge.
    constexpr double fraction = 1 << 16;
    const double step = 1 + 0.55 / fraction;
    const int at = 1050;
    const double inside = 40 / fraction;
    const double left = at + 0.5 - (edge - inside + 0.5) / step;
    const Matrix placing{1 / step, 0, 0, 1 / step, left, 2};
    const Matrix underPlacing = Matrix::placing({-4, -3}, 1.003, 1.002);

    QImage inTurn(1200, 50, QImage::Format_RGB32);
    inTurn.fill(QColor(90, 90, 200));
    QImage banded = inTurn.copy();
    copyTurned(under, underBlocks, underPlacing, inTurn);
    copyTurned(columns, blocks, placing, inTurn);
    TurnedBand band;
    band.begin(banded);
    const std::size_t above = band.plan(columns, blocks, placing);
    const std::size_t below = band.plan(under, underBlocks, underPlacing);
    band.paint(below);
    band.paint(above);
    EXPECT_EQ(worstDifference(inTurn, banded), 0);
}

}  // namespace
}  // namespace marovelle
