#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

#include "render/bordered_image.h"
#include "render/one_drawing.h"
#include "render/renderer.h"
#include "stage/picture.h"

namespace marovelle {
namespace {

// An image in memory of its own, amid rows (and, if asked, columns) of a colour of its own, with memory
// beyond them that may not be touched at all: what the painter reads or writes outside the image shows in
// them, or ends the program.
class Fenced {
public:
    Fenced(QSize size, int rows, int columns, QRgb colour, QImage::Format format)
        : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        const QSize all = size + QSize(2 * columns, 2 * rows);
        const auto pitch = static_cast<qsizetype>(all.width()) * 4;
        const std::size_t bytes = static_cast<std::size_t>(pitch) * all.height();
        const std::size_t used = (bytes + page_ - 1) / page_ * page_;
        length_ = used + 2 * page_;
        void* base = mmap(nullptr, length_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            return;
        }
        base_ = static_cast<uchar*>(base);
        if (mprotect(base_ + page_, used, PROT_READ | PROT_WRITE) != 0) {
            return;
        }
        // Up against the memory after it, where a row too many is read or written.
        uchar* const first = base_ + page_ + used - bytes;
        whole_ = QImage(first, all.width(), all.height(), pitch, format);
        refill(colour);
        image_ = QImage(first + rows * pitch + columns * 4, size.width(), size.height(), pitch, format);
    }
    Fenced(const Fenced&) = delete;
    Fenced& operator=(const Fenced&) = delete;
    ~Fenced() {
        image_ = {};
        whole_ = {};
        if (base_ != nullptr) {
            munmap(base_, length_);
        }
    }

    QImage& image() { return image_; }
    void refill(QRgb colour) { whole_.fill(QColor::fromRgba(colour)); }
    // Whether everything around the image is still of its colour.
    bool untouchedAround(QRgb colour) const {
        const qsizetype offset = image_.constBits() - whole_.constBits();
        const auto left = static_cast<int>(offset % whole_.bytesPerLine() / 4);
        const auto top = static_cast<int>(offset / whole_.bytesPerLine());
        const auto right = left + image_.width();
        for (int y = 0; y < whole_.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(whole_.constScanLine(y));
            const bool beside = y >= top && y < top + image_.height();
            const auto differs = [&](int from, int to) {
                return std::any_of(row + from, row + to, [&](QRgb pixel) { return pixel != colour; });
            };
            if (beside ? differs(0, left) || differs(right, whole_.width()) : differs(0, whole_.width())) {
                return false;
            }
        }
        return true;
    }

private:
    std::size_t page_;
    std::size_t length_ = 0;
    uchar* base_ = nullptr;
    QImage whole_;
    QImage image_;
};

// A sprite amid four pixels of a colour, or as many columns as asked, and the sprite within a ring of
// transparent pixels amid four.
struct Surrounded {
    static constexpr int margin = 4;

    Fenced plain;
    Fenced ringed;
    QImage sprite;  // the middle of `ringed`

    Surrounded(const QImage& of, QRgb colour, int columns = margin)
        : plain(of.size(), margin, columns, colour, QImage::Format_ARGB32_Premultiplied),
          ringed(of.size() + QSize(2, 2), margin - 1, margin - 1, colour,
                 QImage::Format_ARGB32_Premultiplied) {
        copyInto(of, plain.image());
        ringed.image().fill(Qt::transparent);
        sprite = QImage(ringed.image().scanLine(1) + 4, of.width(), of.height(),
                        ringed.image().bytesPerLine(), of.format());
        copyInto(of, sprite);
    }

    static void copyInto(const QImage& from, QImage& to) {
        for (int y = 0; y < from.height(); ++y) {
            std::memcpy(to.scanLine(y), from.constScanLine(y), static_cast<std::size_t>(from.width()) * 4);
        }
    }
};

// Every pixel of a different colour, some see-through, out to the edges, or with the transparent margin
// that the renderer's sprites mostly have.
QImage patterned(QSize size, bool margin) {
    QImage sprite(size, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    const int edge = margin ? 1 : 0;
    for (int y = edge; y < size.height() - edge; ++y) {
        for (int x = edge; x < size.width() - edge; ++x) {
            const int alpha = (x * 7 + y * 13) % 5 == 0 ? 140 : 255;
            sprite.setPixel(x, y, qPremultiply(qRgba(x * 37 % 256, y * 53 % 256, (x + y) * 11 % 256, alpha)));
        }
    }
    return sprite;
}

struct Shape {
    const char* name;
    QTransform transform;  // before it is placed
};

struct Finish {
    const char* name;
    double opacity;
    enum { none, rect, path } clip;
    double radius;  // of a path
};

struct Draw {
    const Shape* shape;
    bool smooth;
    const Finish* finish;
    QPointF at;
    QImage::Format format;
};

const QSize bandSize(90, 70);
const QRectF window(7, 5, 70, 58);  // of the clips
constexpr int rowsAround = 8;
constexpr QRgb around = 0xFF123456;
// Two colours for what lies around a sprite: a draw that reads nothing there paints the same on either.
constexpr QRgb seen = 0xFF01FE03;
constexpr QRgb seenToo = 0x80000080;

// Rows of an image, as a band paints them, with rows above and below that it must leave alone.
struct Frames {
    Fenced rgb{bandSize, rowsAround, 0, around, QImage::Format_RGB32};
    Fenced argb{bandSize, rowsAround, 0, around, QImage::Format_ARGB32_Premultiplied};
};

// Empty if it wrote outside the band.
QImage paint(const Draw& draw, const QImage& sprite, bool ours, Frames& frames) {
    Fenced& frame = draw.format == QImage::Format_RGB32 ? frames.rgb : frames.argb;
    frame.refill(around);
    QImage& band = frame.image();
    band.fill(QColor(90, 140, 60));
    {
        QPainter painter(&band);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, draw.smooth);
        if (draw.finish->clip == Finish::rect) {
            painter.setClipRect(window);
        } else if (draw.finish->clip == Finish::path) {
            QPainterPath mask;
            mask.addRoundedRect(window, draw.finish->radius, draw.finish->radius);
            painter.setClipPath(mask);
        }
        painter.setTransform(draw.shape->transform * QTransform::fromTranslate(draw.at.x(), draw.at.y()));
        painter.setOpacity(draw.finish->opacity);
        if (ours) {
            drawBordered(painter, sprite);
        } else {
            painter.drawImage(0, 0, sprite);
        }
    }
    return frame.untouchedAround(around) ? band.copy() : QImage();
}

// Qt's own draws, each from the sprite amid either colour, and amid many more columns of one, in a process of
// their own, since a draw that Qt gets wrong may read or write far outside the images and end it. What each
// painted, or a null image where it read around the sprite, wrote around the band, ended the process, or
// painted otherwise where the sprite's rows lie further apart in memory: Qt takes the distance for the
// sprite's width in places, and a sprite squeezed to less than a pixel may then cover three.
std::vector<QImage> paintedByQt(const std::vector<Draw>& draws, const QImage& sprite) {
    const std::size_t bytes = static_cast<std::size_t>(bandSize.width()) * bandSize.height() * 4;
    const std::size_t length = draws.size() * (bytes + 1);
    void* shared = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        return {};
    }
    auto* const done = static_cast<uchar*>(shared);  // 1 for each draw that Qt got right
    uchar* const pixels = done + draws.size();
    std::size_t next = 0;
    while (next < draws.size()) {
        const pid_t child = fork();
        if (child < 0) {
            break;
        }
        if (child == 0) {
            alarm(20);
            Surrounded one(sprite, seen);
            Surrounded other(sprite, seenToo);
            Surrounded wider(sprite, seen, 150);
            Frames frames;
            for (std::size_t i = next; i < draws.size(); ++i) {
                const QImage first = paint(draws[i], one.plain.image(), false, frames);
                const QImage second = paint(draws[i], other.plain.image(), false, frames);
                const QImage third = paint(draws[i], wider.plain.image(), false, frames);
                if (!first.isNull() && first == second && first == third) {
                    std::memcpy(pixels + i * bytes, first.constBits(), bytes);
                    done[i] = 1;
                }
                // Tells the parent how far it got.
                done[i] |= 2;
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        while (next < draws.size() && (done[next] & 2) != 0) {
            ++next;
        }
        // The draw that ended the child.
        next += next < draws.size() ? 1 : 0;
    }
    std::vector<QImage> painted;
    for (std::size_t i = 0; i < next; ++i) {
        QImage image;
        if ((done[i] & 1) != 0) {
            image = QImage(bandSize, draws[i].format);
            std::memcpy(image.bits(), pixels + i * bytes, bytes);
        }
        painted.push_back(image);
    }
    munmap(shared, length);
    return painted;
}

// What the renderer asks of the painter: copies with any transform that the stage and the stretch to the
// window give, smoothed or not as the graphics setting says, faded, and clipped by a band's rows and by
// masks, square or round. Each is drawn by Qt alone, and as the renderer draws it, from a sprite amid
// colours that show if they are read, onto a band amid rows that show if they are written.
TEST(SpriteDraws, EveryKindOfDrawPaintsTheSpriteAndTouchesNothingAround) {
    // Half a turn as the stage works it out, which leaves a trace of sine.
    const double trace = std::sin(M_PI);
    const Shape shapes[] = {
        {"moved by a fraction", {}},
        {"scaled up evenly", QTransform::fromScale(1.37, 1.37)},
        {"scaled down evenly", QTransform::fromScale(0.61, 0.61)},
        {"stretched unevenly near 1", QTransform::fromScale(1.004, 0.956)},
        {"mirrored", QTransform::fromScale(-1, 1)},
        {"mirrored and stretched", QTransform::fromScale(-0.956, 1.5)},
        {"flipped", QTransform::fromScale(1, -1)},
        {"flipped and stretched", QTransform::fromScale(2.3, -0.956)},
        {"half-turned", QTransform(-1, trace, -trace, -1, 0, 0)},
        {"half-turned and stretched", QTransform(-1, trace, -trace, -0.956, 0, 0)},
        {"quarter-turned and stretched", QTransform(0, 0.956, -1, 0, 0, 0)},
        // As a window far wider than it is tall squeezes the stage, or far taller than wide.
        {"squeezed hard", QTransform::fromScale(1.76, 0.036)},
        {"half-turned and squeezed hard", QTransform(-1, trace, -trace, -0.036, 0, 0)},
        {"flipped and squeezed hard", QTransform::fromScale(0.62, -0.0169)},
        {"mirrored and narrowed hard", QTransform::fromScale(-0.0125, 3)},
        {"shrunk hard", QTransform::fromScale(0.041, -0.043)},
        {"turned", QTransform().rotate(33).scale(1.2, 0.9)},
    };
    const Finish finishes[] = {
        {"plain", 1, Finish::none, 0},
        {"faded", 0.5, Finish::none, 0},
        {"clipped by a box", 1, Finish::rect, 0},
        {"faded, through a square mask", 0.5, Finish::path, 0},
        {"through a round mask", 1, Finish::path, 6},
    };
    const std::pair<QSize, bool> sprites[] = {{{3, 2}, false}, {{32, 31}, true}, {{61, 40}, false}};
    // Of each kind of draw, how many Qt got right, of how many.
    std::map<std::string, std::pair<int, int>> table;
    int formats = 0;
    for (const auto& [size, margin] : sprites) {
        const QImage sprite = patterned(size, margin);
        std::vector<Draw> draws;
        for (const Shape& shape : shapes) {
            const QRectF box = shape.transform.mapRect(QRectF(sprite.rect()));
            for (const bool smooth : {false, true}) {
                for (const Finish& finish : finishes) {
                    // In the middle, and over each edge of the band or the clip, by half or poking in by a
                    // fraction of a pixel.
                    const QRectF edges = finish.clip == Finish::none ? QRectF(QPointF(), bandSize) : window;
                    const double middleX = edges.center().x() - box.center().x();
                    const double middleY = edges.center().y() - box.center().y();
                    std::vector<QPointF> places{{middleX, middleY}};
                    for (const double in : {0.4819, 0.75}) {
                        for (const double over : {box.height() / 2, in - box.height()}) {
                            places.emplace_back(middleX, edges.top() + over - box.top());
                            places.emplace_back(middleX, edges.bottom() - over - box.bottom());
                        }
                        for (const double over : {box.width() / 2, in - box.width()}) {
                            places.emplace_back(edges.left() + over - box.left(), middleY);
                            places.emplace_back(edges.right() - over - box.right(), middleY);
                        }
                    }
                    for (const QPointF& at : places) {
                        draws.push_back({&shape, smooth, &finish, at,
                                         ++formats % 2 == 0 ? QImage::Format_RGB32
                                                            : QImage::Format_ARGB32_Premultiplied});
                    }
                }
            }
        }
        const std::vector<QImage> byQt = paintedByQt(draws, sprite);
        ASSERT_EQ(byQt.size(), draws.size());
        const Surrounded one(sprite, seen);
        const Surrounded other(sprite, seenToo);
        Frames frames;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            const Draw& draw = draws[i];
            const std::string kind = std::string(draw.shape->name) + ", " +
                                     (draw.smooth ? "smoothed" : "not smoothed") + ", " + draw.finish->name;
            const std::string where = kind + ", " + std::to_string(size.width()) + " x " +
                                      std::to_string(size.height()) + " at " + std::to_string(draw.at.x()) +
                                      ", " + std::to_string(draw.at.y());
            const QImage ours = paint(draw, one.sprite, true, frames);
            EXPECT_FALSE(ours.isNull()) << where << ": wrote outside the band";
            EXPECT_TRUE(ours == paint(draw, other.sprite, true, frames))
                << where << ": read outside the ring";
            // Where Qt gets it right, the draw is just as it was.
            if (!byQt[i].isNull()) {
                EXPECT_TRUE(ours == byQt[i]) << where << ": not as Qt paints it";
            }
            auto& [right, all] = table[kind];
            right += byQt[i].isNull() ? 0 : 1;
            ++all;
        }
    }
    int wrong = 0;
    for (const auto& [kind, counts] : table) {
        wrong += counts.first < counts.second ? 1 : 0;
        if (std::getenv("MAROVELLE_SHOW_DRAWS") != nullptr) {
            std::cout << kind << ": Qt right in " << counts.first << " of " << counts.second << '\n';
        }
    }
    // Or the sweep has missed what it is for.
    EXPECT_GT(wrong, 0);
}

// What the renderer's sprites are made in: the ring around must be transparent whatever is painted inside,
// and a draw from inside it must show the image alone.
TEST(SpriteDraws, ASpriteLiesInATransparentRing) {
    QImage sprite = borderedImage({5, 3});
    ASSERT_FALSE(sprite.isNull());
    // Cleared in two parts, as two painting threads would.
    QImage upper(sprite.scanLine(0), 5, 2, sprite.bytesPerLine(), sprite.format());
    QImage lower(sprite.scanLine(2), 5, 1, sprite.bytesPerLine(), sprite.format());
    clearRing(upper, true, false);
    clearRing(lower, false, true);
    sprite.fill(Qt::red);
    const QImage whole(sprite.constBits() - sprite.bytesPerLine() - 4, 7, 5, sprite.bytesPerLine(),
                       sprite.format());
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            EXPECT_EQ(whole.pixel(x, y), QRect(1, 1, 5, 3).contains(x, y) ? 0xFFFF0000 : 0U)
                << x << ", " << y;
        }
    }
    QImage band(20, 10, QImage::Format_RGB32);
    band.fill(Qt::white);
    QPainter painter(&band);
    painter.setTransform(QTransform(-2, 0, 0, -2.5, 15.2, 8.9));
    drawBordered(painter, sprite);
    painter.end();
    EXPECT_EQ(band.pixel(10, 5), 0xFFFF0000);
    EXPECT_EQ(band.pixel(0, 0), 0xFFFFFFFF);
    EXPECT_TRUE(borderedImage({0, 4}).isNull());

    // A copy that is written to leaves the ring behind; it is drawn the same all the same.
    QImage copied = sprite;
    copied.setPixel(4, 2, 0xFF0000FF);
    ASSERT_NE(copied.constBits(), sprite.constBits());
    QImage again(20, 10, QImage::Format_RGB32);
    again.fill(Qt::white);
    painter.begin(&again);
    painter.setTransform(QTransform(-2, 0, 0, -2.5, 15.2, 8.9));
    drawBordered(painter, copied);
    painter.end();
    for (int y = 0; y < band.height(); ++y) {
        for (int x = 0; x < band.width(); ++x) {
            const bool blue = QRect(5, 1, 2, 3).contains(x, y);
            EXPECT_EQ(again.pixel(x, y), blue ? 0xFF0000FF : band.pixel(x, y)) << x << ", " << y;
        }
    }
}

// A sprite squeezed hard is drawn from a wider ring, made for the draw of just the rows that can land on the
// band. Drawn tall and squeezed onto a thin band, flipped or not, at many heights, it paints what Qt paints
// given all the room it could read.
TEST(SpriteDraws, ASpriteSqueezedHardPaintsAsWithRoomAround) {
    const QImage pattern = patterned({9, 700}, false);
    QImage sprite = borderedImage(pattern.size());
    ASSERT_FALSE(sprite.isNull());
    clearRing(sprite, true, true);
    constexpr int room = 200;
    QImage roomy(pattern.width() + 2 * room, pattern.height() + 2 * room,
                 QImage::Format_ARGB32_Premultiplied);
    roomy.fill(Qt::transparent);
    const QRectF part(QPointF(), pattern.size());
    int painted = 0;
    for (const double scaleY : {0.036, -0.036, 0.011, -0.2}) {
        for (int step = 0; step < 60; ++step) {
            // Rolled by some rows each time, so that no row is what it was at the last draw.
            for (int y = 0; y < pattern.height(); ++y) {
                const uchar* from = pattern.constScanLine((y + step * 7) % pattern.height());
                std::memcpy(sprite.scanLine(y), from, static_cast<std::size_t>(pattern.width()) * 4);
                std::memcpy(roomy.scanLine(y + room) + room * 4, from,
                            static_cast<std::size_t>(pattern.width()) * 4);
            }
            const double height = pattern.height() * std::abs(scaleY);
            const double top = -height + step * (height + 6) / 60 + 0.013;
            const QTransform transform(1.3, 0, 0, scaleY, 2.6, scaleY < 0 ? top + height : top);
            QImage ours(20, 4, QImage::Format_RGB32);
            QImage qts(20, 4, QImage::Format_RGB32);
            ours.fill(Qt::white);
            qts.fill(Qt::white);
            QPainter painter(&ours);
            painter.setTransform(transform);
            drawBordered(painter, sprite);
            painter.end();
            painter.begin(&qts);
            painter.setTransform(transform);
            painter.drawImage(part, roomy, part.translated(room, room));
            painter.end();
            EXPECT_TRUE(ours == qts) << scaleY << " at " << top;
            QImage blank(ours.size(), ours.format());
            blank.fill(Qt::white);
            painted += ours == blank ? 0 : 1;
        }
    }
    // Most heights lay the sprite over some of the band.
    EXPECT_GT(painted, 120);
}

// How much more memory the process has held at its peak, in bytes, while `work` ran; -1 where the system
// cannot tell.
template <class Work>
long long residentGrowth(Work work) {
    const auto kilobytes = [](const char* key) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind(key, 0) == 0) {
                return std::stoll(line.substr(std::strlen(key)));
            }
        }
        return -1LL;
    };
    // Starts the peak again from what is held now.
    if (!(std::ofstream("/proc/self/clear_refs") << "5")) {
        return -1;
    }
    const long long before = kilobytes("VmRSS:");
    work();
    const long long peak = kilobytes("VmHWM:");
    return before < 0 || peak < 0 ? -1 : (peak - before) * 1024;
}

// A sprite squeezed to a sliver reads from a wider ring, as wide as a window pixel's worth of the sprite,
// which for a squeeze to a millionth is a million rows: of that, only the rows that are copied take memory.
// Squeezed by windows a pixel high or wide, and to a millionth, it holds little more than the sprite itself.
TEST(SpriteDraws, AHardSqueezeCostsTheRowsItCopies) {
    const struct {
        const char* name;
        QSize sprite;
        QSize band;
        QTransform transform;
    } draws[] = {
        {"a window 8192 x 1", {964, 964}, {8192, 1}, QTransform(1, 0, 0, 850.0 / 500 / 8192, 3000.2, -0.05)},
        {"a window 1 x 8192", {964, 964}, {1, 256}, QTransform(500.0 / 850 / 8192, 0, 0, 1, -0.01, -300.3)},
        {"a millionth", {673, 10}, {13, 10}, QTransform(13.0 / 673, 0, 0, -1.05e-6, 0.3, 5.4)},
    };
    for (const auto& draw : draws) {
        QImage sprite = borderedImage(draw.sprite);
        ASSERT_FALSE(sprite.isNull());
        clearRing(sprite, true, true);
        sprite.fill(QColor(200, 100, 50));
        QImage band(draw.band, QImage::Format_RGB32);
        band.fill(Qt::white);
        const long long growth = residentGrowth([&] {
            QPainter painter(&band);
            painter.setTransform(draw.transform);
            drawBordered(painter, sprite);
        });
        if (growth < 0) {
            GTEST_SKIP() << "the system does not tell how much memory a process holds";
        }
        EXPECT_LT(growth, sprite.sizeInBytes() + (4 << 20)) << draw.name;
    }
}

// The draw that crashed a window of 3000 x 64 with the graphics set low, as the monkey found it: a 14 x 19
// sprite half-turned and squeezed to a few hundredths of its height, through a mask, onto a band of four
// rows, where a row of the sprite's far before its first was read. At heights a hundredth of a pixel apart
// it paints what Qt paints given room around the sprite.
TEST(SpriteDraws, TheThinWindowsDrawPaintsAsWithRoomAround) {
    const QImage pattern = patterned({14, 19}, true);
    QImage sprite = borderedImage(pattern.size());
    ASSERT_FALSE(sprite.isNull());
    clearRing(sprite, true, true);
    Surrounded::copyInto(pattern, sprite);
    constexpr int room = 60;
    QImage roomy(pattern.width() + 2 * room, pattern.height() + 2 * room,
                 QImage::Format_ARGB32_Premultiplied);
    roomy.fill(Qt::transparent);
    QPainter(&roomy).drawImage(room, room, pattern);
    const QRectF part(QPointF(), pattern.size());
    for (int step = 0; step < 200; ++step) {
        const QTransform transform(-0.99980956449187908, 4.4405399273604515e-18, -1.2244135829118891e-16,
                                   -0.036259760205572159, 2228.7029253419164,
                                   1.4359391153481553 + step * 0.01);
        QImage ours(3000, 4, QImage::Format_RGB32);
        QImage qts(3000, 4, QImage::Format_RGB32);
        for (QImage* band : {&ours, &qts}) {
            band->fill(Qt::white);
            QPainter painter(band);
            painter.setClipRect(QRectF(2027.6, -7.64, 332.7, 12.4));
            painter.setTransform(transform);
            if (band == &ours) {
                drawBordered(painter, sprite);
            } else {
                painter.drawImage(part, roomy, part.translated(room, room));
            }
        }
        EXPECT_TRUE(ours == qts) << "at " << transform.dy();
    }
}

// A pose thumbnail's eye, about 32 by 31 pixels once the stage is stretched over 2560 x 1440.
struct EyeStage : OneDrawingStage {
    EyeStage()
        : OneDrawingStage{"eye", R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
            <ellipse cx="5" cy="5" rx="4.9" ry="4.7" fill="#fff"/>
            <circle cx="5" cy="5.5" r="3" fill="#36c"/>
          </svg>)svg"} {}
};

// Paints the eye half-turned and moving, as the graphics set low draw it, faded and then seen through a
// square mask, from `from` by `by` each tick, into a window that is painted by a renderer of its own each
// frame, so that the bands are those of a whole frame. `painted` is called after each.
void paintMovingEye(QImage& window, Point from, Point by,
                    const std::function<void(const QImage&)>& painted = {}) {
    EyeStage eyeStage;
    auto& [base, assets, messages, art, stage] = eyeStage;
    stage.setQuality(Quality::low);
    Clip& root = stage.makeRoot();
    auto& eye = root.add<NumberedPicture>("", "test");
    eye.stopAt(1);
    eye.setRotation(180);
    for (const bool masked : {false, true}) {
        root.setMask(masked ? std::optional(RoundRect{{0, 0, 850, 500}, 0}) : std::nullopt);
        eye.setAlpha(masked ? 1 : 0.5);
        for (int step = 0; step < 200; ++step) {
            eye.moveTo(from.x + step * by.x, from.y + step * by.y);
            stage.tick();
            Renderer renderer{art, base.fonts};
            renderer.paint(stage, window);
            if (painted) {
                painted(window);
            }
        }
    }
}

// How many pixels of that part of the window are the eye's blue.
int blueIn(const QImage& window, const QRect& part) {
    int blue = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            blue += qBlue(window.pixel(x, y)) > 2 * qRed(window.pixel(x, y)) ? 1 : 0;
        }
    }
    return blue;
}

// The draw that crashed a 2560 x 1440 window with the graphics set low: the eye, half-turned and moving, so
// drawn from a sprite at the stage's wider stretch, which leaves it squeezed up and down, just poking into
// the top of a band.
TEST(SpriteDraws, AHalfTurnedEyeAtTheTopOfABandPaints) {
    QImage window(2560, 1440, QImage::Format_RGB32);
    paintMovingEye(window, {640.37, 30}, {0.01, 0.005});
    // The eye's blue, somewhere.
    EXPECT_GT(blueIn(window, {1880, 50, 80, 70}), 100);
}

// A window far wider than it is tall, or far taller than wide, squeezes the sprite of the moving eye to a
// few hundredths of its size across the other way, which once crashed a window of 3000 x 64 that showed a
// pose thumbnail. Each frame it crosses a band's edge by a little more. The eye shows in most frames, less
// than a pixel across the squeezed way, where that covers a pixel's middle.
TEST(SpriteDraws, AnEyeSqueezedByAThinWindowPaints) {
    for (const QSize size : {QSize(3000, 64), QSize(64, 3000)}) {
        int shown = 0;
        const auto count = [&](const QImage& window) {
            const QRgb empty = window.pixel(window.width() - 1, window.height() - 1);
            for (int y = 0; y < window.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(window.constScanLine(y));
                if (std::any_of(row, row + window.width(), [&](QRgb pixel) { return pixel != empty; })) {
                    ++shown;
                    return;
                }
            }
        };
        QImage window(size, QImage::Format_RGB32);
        const bool wide = size.width() > size.height();
        paintMovingEye(window, wide ? Point{640.37, 20.3} : Point{420.3, 300.37},
                       wide ? Point{0.013, 0.331} : Point{0.5771, 0.013}, count);
        EXPECT_GT(shown, 100) << size.width() << " x " << size.height();
    }
}

}  // namespace
}  // namespace marovelle
