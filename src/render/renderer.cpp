#include "render/renderer.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <optional>
#include <variant>

#include "render/art_library.h"
#include "render/bordered_image.h"
#include "render/conversions.h"
#include "render/parallel.h"
#include "render/subject.h"
#include "render/turned_copy.h"
#include "stage/stage.h"

namespace marovelle {
namespace {

double roundedTo(double value, double step) {
    return std::round(value / step) * step;
}

bool upright(const Matrix& matrix) {
    return matrix.b == 0 && matrix.c == 0;
}

bool isPanelSized(const Rect& area) {
    return area.width * area.height > stageRect.width * stageRect.height / 10;
}

// While something grows or shrinks it is drawn from the next of a few fixed sizes up.
double coarseScale(double scale) {
    return std::exp2(std::ceil(2 * std::log2(scale)) / 2);
}

// How a subject gets to the screen in two steps: into its sprite, and from there to the image.
struct Route {
    Matrix toSprite;
    Matrix toImage;
};

Route routeFor(const Matrix& stretch, const Placement& placement, Quality quality) {
    const Matrix whole = stretch * placement.matrix;
    const Motion motion = placement.motion;
    constexpr double scaleStep = 1.0 / 4096;
    if (motion == Motion::still || (motion == Motion::moving && upright(whole))) {
        // Exactly as it will be seen. What stands still is placed to a quarter of a pixel.
        const double step = motion == Motion::still ? 0.25 : 1;
        const Point at{roundedTo(whole.tx, step), roundedTo(whole.ty, step)};
        const Point pixel{std::floor(at.x), std::floor(at.y)};
        return {{roundedTo(whole.a, scaleStep), roundedTo(whole.b, scaleStep), roundedTo(whole.c, scaleStep),
                 roundedTo(whole.d, scaleStep), at.x - pixel.x, at.y - pixel.y},
                Matrix::placing(pixel)};
    }
    const double detail = quality == Quality::high ? 1.5 : 1;
    const auto spriteScale = [&](double scale) {
        return motion == Motion::zooming ? coarseScale(scale)
                                         : roundedTo(scale * detail, scaleStep) + scaleStep;
    };
    // The stretch to the screen is uneven. Taken evenly, it gives one sprite for every angle of a turn.
    const double pixels = std::max(stretch.a, stretch.d);
    const Matrix toSprite = Matrix::placing({}, spriteScale(pixels * placement.matrix.scaleX()),
                                            spriteScale(pixels * placement.matrix.scaleY()));
    return {toSprite, whole * toSprite.inverted()};
}

// Some rows of the image, which one core paints by itself. Most bands need only copying, so the painter is
// begun only when something asks for it. Qt works out where a pixel lands from where it lies in the image
// that it paints on, and lays some pixels a level apart in an image that begins at another row: so the
// painter paints on the whole image, kept to the band's rows, and a row comes out the same however the rows
// are cut. They are its system clip rather than a clip of its own, which would leave Qt to work out every
// row of a smoothed path in every band that it crosses.
struct Band {
    QImage rows;
    int top;  // the image's row that the band's first row is
    Matrix fromImage;
    QImage whole;  // all the image's rows, for the painter
    bool smooth;
    int masks = 0;  // how many are on
    std::optional<QPainter> drawer = {};

    QPainter& painter() {
        if (!drawer) {
            whole.paintEngine()->setSystemClip(QRegion(0, top, rows.width(), rows.height()));
            drawer.emplace(&whole);
            drawer->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        }
        return *drawer;
    }
    bool clipped() const { return masks > 0; }
};

// How much work a step is, for each row of the image that it covers, by the pixels of the row.
struct Effort {
    static constexpr double none = 0;
    static constexpr double filling = 1;
    static constexpr double copying = 4;
    static constexpr double painting = 12;
};

// Notes what the stage draws, so that all its new artwork can be read at once before any of it is needed.
class Rehearsal : public Canvas {
public:
    std::vector<std::string> artPaths;

    explicit Rehearsal(std::size_t expected) {
        calls_.reserve(expected);
        artPaths.reserve(expected);
    }

    void draw(const ArtLook& look, const Placement& placement) override {
        artPaths.push_back(look.art.path);
        calls_.emplace_back(Drawn<ArtLook>{look, placement});
    }
    void draw(const ShapeLook& look, const Placement& placement) override {
        calls_.emplace_back(Drawn<ShapeLook>{look, placement});
    }
    void draw(const TextLook& look, const Placement& placement) override {
        calls_.emplace_back(Drawn<TextLook>{look, placement});
    }
    void pushMask(const RoundRect& mask, const Matrix& matrix) override {
        calls_.emplace_back(Masked{mask, matrix});
    }
    void popMask() override { calls_.emplace_back(Unmasked{}); }

    std::size_t size() const { return calls_.size(); }

    void playOn(Canvas& canvas) const {
        for (const auto& call : calls_) {
            std::visit([&](const auto& one) { one.playOn(canvas); }, call);
        }
    }

private:
    template <class Look>
    struct Drawn {
        Look look;
        Placement placement;
        void playOn(Canvas& canvas) const { canvas.draw(look, placement); }
    };
    struct Masked {
        RoundRect mask;
        Matrix matrix;
        void playOn(Canvas& canvas) const { canvas.pushMask(mask, matrix); }
    };
    struct Unmasked {
        static void playOn(Canvas& canvas) { canvas.popMask(); }
    };

    std::vector<std::variant<Drawn<ArtLook>, Drawn<ShapeLook>, Drawn<TextLook>, Masked, Unmasked>> calls_;
};

}  // namespace

struct Renderer::Sprite {
    QImage image;  // see `borderedImage`, which Qt may read around
    QRect area;    // where the image lies once `Route::toSprite` has been applied
    SpriteBlocks blocks = {};
    QRect solid = {};  // see `solidArea`
};

// One painting of the stage: first a list of what goes where, then the missing sprites, then the copying.
class Renderer::Frame : public Canvas {
public:
    Frame(Renderer& renderer, QImage& target, Quality quality, QColor empty)
        : renderer_(renderer),
          target_(target),
          screen_(fromQt(QRectF(target.rect()))),
          stretch_(Matrix::placing({}, screen_.width / stageRect.width, screen_.height / stageRect.height)),
          quality_(quality),
          empty_(empty) {
        steps_.reserve(renderer.lastCalls_);
    }

    void draw(const ArtLook& look, const Placement& placement) override {
        add(subjectOf(look, placement.tint, renderer_.art_), placement);
    }

    void draw(const ShapeLook& look, const Placement& placement) override {
        const bool plain = look.radius == 0 && !look.fillBottom && look.outline.alpha == 0;
        if (plain && upright(placement.matrix)) {
            const Rect area = (stretch_ * placement.matrix).map(look.box).intersected(screen_);
            const QColor colour = toQt(placement.tint.applyTo(look.fill).faded(placement.alpha));
            addStep(
                area, Effort::filling,
                [=](Band& band) { band.painter().fillRect(toQt(area).toRect(), colour); },
                Fingerprint().add(Kind::filling, area, static_cast<double>(colour.rgba())).value());
        } else if (!look.fillBottom && isPanelSized(placement.matrix.map(look.box))) {
            paintAfresh(subjectOf(look, placement.tint), placement);
        } else {
            add(subjectOf(look, placement.tint), placement);
        }
    }

    void draw(const TextLook& look, const Placement& placement) override {
        add(subjectOf(look, placement.tint, renderer_.fonts_), placement);
    }

    void pushMask(const RoundRect& mask, const Matrix& matrix) override {
        const Matrix toImage = stretch_ * matrix;
        windows_.push_back(toImage.map(mask.box).intersected(windows_.back()));
        addStep(
            windows_.back(), Effort::none,
            [mask, toImage](Band& band) {
                QPainterPath path;
                path.addRoundedRect(toQt(mask.box), mask.radius, mask.radius);
                band.painter().save();
                band.painter().setClipPath(toQt(toImage).map(path), Qt::IntersectClip);
                ++band.masks;
            },
            Fingerprint().add(Kind::masking, mask.box, mask.radius).add(toImage).value());
    }

    void popMask() override {
        addStep(
            windows_.back(), Effort::none,
            [](Band& band) {
                band.painter().restore();
                --band.masks;
            },
            Fingerprint().add(Kind::unmasking).value());
        windows_.pop_back();
    }

    void finish() {
        making_.finish();
        // Before the image is written to, which changes the key that tells whether it is as it was left.
        const std::vector<char> changed = changedRows();
        uchar* const pixels = target_.bits();
        const std::vector<std::pair<int, int>> bands = bandsOver(changed);
        // Every sprite is complete once its making is finished, and nothing changes the steps or the sprites
        // while the bands are painted: that is all a band reads, besides its own rows, which are all that its
        // painter reaches. A panel painted afresh makes its path in each band that it is painted in.
        inParallel(static_cast<int>(bands.size()), [&](int i) {
            const auto [top, bottom] = bands[static_cast<std::size_t>(i)];
            Band band{
                QImage(pixels + top * target_.bytesPerLine(), target_.width(), bottom - top,
                       target_.bytesPerLine(), target_.format()),
                top, Matrix::placing({0, -static_cast<double>(top)}),
                QImage(pixels, target_.width(), target_.height(), target_.bytesPerLine(), target_.format()),
                quality_ != Quality::low};
            // What the band takes, with the turned copies planned from the top down, so that each leaves
            // out what a later one covers.
            thread_local std::vector<const Step*> here;
            thread_local std::vector<std::size_t> planned;
            thread_local TurnedBand turned;
            here.clear();
            for (const Step& step : steps_) {
                if (step.area.y < bottom && step.area.bottom() > top) {
                    here.push_back(&step);
                }
            }
            planned.assign(here.size(), TurnedBand::none);
            turned.begin(band.rows, top);
            QRect replaced;  // the widest opaque copy that lies over all of the band's rows
            for (std::size_t at = here.size(); at-- > 0;) {
                const Step& step = *here[at];
                if (step.turnsAlone()) {
                    planned[at] = turned.plan(step.sprite->image, step.sprite->blocks, step.toImage);
                } else if (const auto at = step.opaqueAt()) {
                    for (const QRect& box : step.sprite->blocks.opaque()) {
                        const QRect opaque = SpriteBlocks::inPixels(box).translated(*at);
                        turned.cover(opaque);
                        if (opaque.top() <= top && opaque.bottom() + 1 >= bottom &&
                            opaque.width() > replaced.width()) {
                            replaced = opaque;
                        }
                    }
                }
            }
            clear(band, replaced);
            for (std::size_t at = 0; at < here.size(); ++at) {
                if (planned[at] != TurnedBand::none) {
                    turned.paint(planned[at]);
                } else {
                    here[at]->paintOn(band);
                }
            }
        });
        renderer_.painted_ = target_.cacheKey();
        renderer_.shown_.clear();
        for (const Step& step : steps_) {
            if (step.sprite) {
                renderer_.shown_.push_back(step.sprite);
            }
        }
    }

private:
    // Some rows of a sprite that has still to be painted.
    struct Missing {
        std::shared_ptr<Sprite> sprite;
        int top;
        QImage rows;
        Matrix toSprite;
        Painting painting;
        std::shared_ptr<std::atomic<int>> stripsLeft;
    };

    // Most steps are copies of a sprite, which are kept as they are rather than as callables, so that listing
    // them allocates nothing.
    struct Step {
        Rect area;  // of the image; it is skipped in the bands outside
        double effort;
        std::function<void(Band&)> paint = {};
        std::shared_ptr<const Sprite> sprite = {};
        Matrix toImage = {};
        double alpha = 1;
        bool masked = false;  // drawn through a mask, so that a band clips it
        // Tells steps that paint the same pixels from one frame to the next; 0 where that cannot be told.
        std::uint64_t identity = 0;

        void paintOn(Band& band) const {
            if (sprite) {
                copy(*sprite, toImage, alpha, area, band);
            } else {
                paint(band);
            }
        }
        // Where the sprite's top left pixel lands, if it is a copy that is only moved by whole pixels: then
        // it paints the pixels of the sprite's opaque boxes opaque there.
        std::optional<QPoint> opaqueAt() const {
            if (!sprite || alpha != 1 || masked || !onlyMoved(toImage) || !onPixels(toImage)) {
                return {};
            }
            return QPoint(static_cast<int>(toImage.tx), static_cast<int>(toImage.ty));
        }
        // Whether it is a copy that `copyTurned` would make by itself, as `copy` decides.
        bool turnsAlone() const { return sprite && alpha == 1 && !masked && !onlyMoved(toImage); }
    };

    // What kind of step an identity is taken for, so that two kinds never share one.
    struct Kind {
        static constexpr double copying = 1;
        static constexpr double filling = 2;
        static constexpr double masking = 3;
        static constexpr double unmasking = 4;
    };

    void addStep(const Rect& area, double effort, std::function<void(Band&)> paint,
                 std::uint64_t identity = 0) {
        if (const Rect seen = area.intersected(windows_.back()); !seen.empty()) {
            steps_.push_back(
                {.area = seen, .effort = effort, .paint = std::move(paint), .identity = identity});
        }
    }

    void addCopy(const Rect& area, std::shared_ptr<const Sprite> sprite, const Matrix& toImage,
                 double alpha) {
        if (const Rect seen = area.intersected(windows_.back()); !seen.empty()) {
            const bool masked = windows_.size() > 1;
            // The sprite's address tells it: last frame's sprites are held until this one is painted, so
            // that no new one can take the place of one of them.
            const std::uint64_t identity = Fingerprint()
                                               .add(Kind::copying, sprite.get(), alpha, masked ? 1.0 : 0.0)
                                               .add(toImage)
                                               .value();
            steps_.push_back(
                {seen, Effort::copying, {}, std::move(sprite), toImage, alpha, masked, identity});
        }
    }

    // Which rows of the image must be painted: all of an image that this renderer did not paint last, or that
    // has been written to since, and those where a step has come, gone, moved or changed places. What is on
    // each row is kept for the next frame.
    std::vector<char> changedRows() {
        const int height = target_.height();
        const auto rows = static_cast<std::size_t>(height);
        std::vector<char> changed(rows, target_.cacheKey() != renderer_.painted_ ? 1 : 0);
        // Each row takes in the identities of the steps on it, in order.
        const std::uint64_t start =
            Fingerprint()
                .add(static_cast<double>(empty_.rgba()), quality_ == Quality::low ? 1.0 : 0.0)
                .value();
        std::vector<std::uint64_t> identities(rows, start);
        for (const Step& step : steps_) {
            const auto [first, last] = rowsOf(step);
            if (step.identity == 0) {
                std::fill(changed.begin() + first, changed.begin() + last, 1);
            }
            std::for_each(identities.begin() + first, identities.begin() + last,
                          [&](std::uint64_t& row) { row = Fingerprint::mixed(row, step.identity); });
        }
        const std::vector<std::uint64_t>& before = renderer_.rows_;
        for (std::size_t row = 0; row < rows; ++row) {
            changed[row] =
                changed[row] != 0 || before.size() != rows || before[row] != identities[row] ? 1 : 0;
        }
        renderer_.rows_ = std::move(identities);
        return changed;
    }

    // Where nothing is painted, `empty_` shows. Under a copy that replaces all of the band's rows it could
    // not, so only what lies to either side of `replaced` is cleared.
    void clear(Band& band, const QRect& replaced) const {
        const int width = band.rows.width();
        const int left = replaced.isEmpty() ? width : std::clamp(replaced.left(), 0, width);
        const int right = replaced.isEmpty() ? width : std::clamp(replaced.right() + 1, left, width);
        for (const auto& [first, last] : {std::pair{0, left}, {right, width}}) {
            if (first < last) {
                QImage(band.rows.scanLine(0) + first * sizeof(QRgb), last - first, band.rows.height(),
                       band.rows.bytesPerLine(), band.rows.format())
                    .fill(empty_);
            }
        }
    }

    // The rows that a step lies on, from the first up to the last; a band takes it where they meet.
    std::pair<std::ptrdiff_t, std::ptrdiff_t> rowsOf(const Step& step) const {
        const int height = target_.height();
        const int first = std::clamp(static_cast<int>(std::floor(step.area.y)), 0, height);
        return {first, std::clamp(static_cast<int>(std::ceil(step.area.bottom())), first, height)};
    }

    // The bands' first rows and the rows after them, over the rows that have changed. They take about the
    // same work each, so that where the stage is busy they are thinner, and enough of them that a core which
    // finishes early takes another, and that the rows of one stay in a core's own cache while every step
    // passes over them: enough for sixteen cores to take two each. A row comes out the same in any band (see
    // `Band`), so the bands of a frame that repaints only some rows need not be cut as a whole frame's are.
    std::vector<std::pair<int, int>> bandsOver(const std::vector<char>& changed) const {
        constexpr int bandsAtLeast = 32;
        constexpr qsizetype cachedBytes = 256 << 10;
        constexpr int thinnest = 4;
        const int height = target_.height();
        // How the work of a row changes from the row above: each step adds to it where it begins and takes
        // it away where it ends.
        std::vector<double> change(static_cast<std::size_t>(height) + 1);
        change[0] = target_.width() * 0.1;
        for (const Step& step : steps_) {
            const auto [first, last] = rowsOf(step);
            const double work = step.effort * step.area.width;
            change[static_cast<std::size_t>(first)] += work;
            change[static_cast<std::size_t>(last)] -= work;
        }
        double total = 0;
        qsizetype bytes = 0;
        double rowWork = 0;
        for (int row = 0; row < height; ++row) {
            rowWork += change[static_cast<std::size_t>(row)];
            if (changed[static_cast<std::size_t>(row)] != 0) {
                total += rowWork;
                bytes += target_.bytesPerLine();
            }
        }
        const double share = total / std::max<double>(bandsAtLeast, bytes / cachedBytes);
        constexpr int none = -1;
        std::vector<std::pair<int, int>> bands;
        int open = none;  // where the band that is being laid begins
        rowWork = 0;
        double done = 0;  // of the rows that are painted
        for (int row = 0; row < height; ++row) {
            rowWork += change[static_cast<std::size_t>(row)];
            if (changed[static_cast<std::size_t>(row)] == 0) {
                if (open != none) {
                    bands.emplace_back(open, row);
                    open = none;
                }
                continue;
            }
            open = open == none ? row : open;
            done += rowWork;
            if (done >= share * static_cast<double>(bands.size() + 1) && row + 1 - open >= thinnest) {
                bands.emplace_back(open, row + 1);
                open = none;
            }
        }
        if (open != none) {
            bands.emplace_back(open, height);
        }
        return bands;
    }

    // A flat panel is painted as fast as it is copied, and a few as sprites would crowd all else out of the
    // cache.
    void paintAfresh(const Subject& subject, const Placement& placement) {
        const Matrix toImage = stretch_ * placement.matrix;
        addStep(toImage.map(subject.bounds).inset(-1), Effort::painting,
                [painting = subject.prepare(), toImage, alpha = placement.alpha,
                 smooth = quality_ != Quality::low](Band& band) {
                    QPainter& painter = band.painter();
                    painter.save();
                    painter.setRenderHint(QPainter::Antialiasing, smooth);
                    painter.setTransform(toQt(toImage));
                    painter.setOpacity(alpha);
                    painting(painter);
                    painter.restore();
                });
    }

    void add(Subject subject, const Placement& placement) {
        const Matrix whole = stretch_ * placement.matrix;
        if (!whole.map(subject.bounds).overlaps(windows_.back())) {
            return;
        }
        Route route = routeFor(stretch_, placement, quality_);
        Rect area = route.toSprite.map(subject.bounds).inset(-1);
        if (area.width * area.height > 2 * screen_.width * screen_.height) {
            // Far bigger than the screen: only what can be seen is worth making.
            route = {whole, {}};
            area = whole.map(subject.bounds).inset(-1).intersected(screen_);
        }
        if (placement.motion == Motion::still) {
            area = seenPart(area, route.toImage);
        }
        auto sprite = spriteFor(subject, route.toSprite, area);
        const Matrix toImage = route.toImage * Matrix::placing(fromQt(QRectF(sprite->area)).topLeft());
        addCopy(route.toImage.map(area).inset(-2), std::move(sprite), toImage, placement.alpha);
    }

    // Of a sprite that stands still, the part that shows through the window is all that is worth making,
    // where the rest is most of it. It is rounded out to whole blocks, so that a window that changes a little
    // keeps the sprite.
    Rect seenPart(const Rect& area, const Matrix& toImage) const {
        constexpr double block = 64;
        const Rect window = toImage.inverted().map(windows_.back()).inset(-4);
        const double left = std::floor(window.x / block) * block;
        const double top = std::floor(window.y / block) * block;
        const Rect blocks{left, top, std::ceil(window.right() / block) * block - left,
                          std::ceil(window.bottom() / block) * block - top};
        const Rect seen = area.intersected(blocks);
        return seen.width * seen.height < area.width * area.height / 2 ? seen : area;
    }

    static bool onlyMoved(const Matrix& toBand) { return upright(toBand) && toBand.a == 1 && toBand.d == 1; }
    // Whether it moves by whole pixels, so that each pixel of a sprite lands on one of the image.
    static bool onPixels(const Matrix& toBand) {
        return toBand.tx == std::floor(toBand.tx) && toBand.ty == std::floor(toBand.ty);
    }

    // `area` holds all that the copy paints.
    static void copy(const Sprite& sprite, const Matrix& toImage, double alpha, const Rect& area,
                     Band& band) {
        const Matrix toBand = band.fromImage * toImage;
        if (alpha == 1 && !band.clipped()) {
            if (!onlyMoved(toBand)) {
                copyTurned(sprite.image, sprite.blocks, toImage, band.rows, band.top);
                return;
            }
            const QPoint at(static_cast<int>(toBand.tx), static_cast<int>(toBand.ty));
            if (!sprite.solid.isEmpty() && onPixels(toBand)) {
                copySolid(sprite.image, sprite.solid, at, band.rows);
                return;
            }
        }
        QPainter& painter = band.painter();
        painter.setOpacity(alpha);
        if (!band.smooth && !onlyMoved(toBand)) {
            copyUnsmoothed(sprite, toImage, area, band);
        } else {
            painter.setTransform(toQt(toImage));
            drawBordered(painter, sprite.image);
            painter.resetTransform();
        }
        painter.setOpacity(1);
    }

    // Qt scales or turns an image without smoothing by stepping from the first row of its clip, which is
    // the band's: some rows would come out otherwise in a band that begins elsewhere. So the copy is laid
    // where the band's rows meet it, on pixels of its own that start transparent, each taking the sprite's
    // pixel by where it lies in the whole image, and only these go through Qt, moved by whole pixels,
    // faded and masked.
    static void copyUnsmoothed(const Sprite& sprite, const Matrix& toImage, const Rect& area, Band& band) {
        const QRect seen =
            toQt(area).toAlignedRect().intersected(QRect(0, band.top, band.rows.width(), band.rows.height()));
        if (seen.isEmpty()) {
            return;
        }
        thread_local std::vector<QRgb> pixels;
        pixels.assign(static_cast<std::size_t>(seen.width()) * static_cast<std::size_t>(seen.height()), 0);
        QImage laid(reinterpret_cast<uchar*>(pixels.data()), seen.width(), seen.height(),
                    static_cast<qsizetype>(seen.width()) * qsizetype{sizeof(QRgb)},
                    QImage::Format_ARGB32_Premultiplied);
        copyNearest(sprite.image, toImage, laid, seen.topLeft());
        band.painter().drawImage(seen.topLeft(), laid);
    }

    std::shared_ptr<Sprite> spriteFor(Subject& subject, const Matrix& m, const Rect& area) {
        const std::uint64_t key =
            subject.fingerprint.add(m.a, m.b, m.c, m.d, m.tx, m.ty, area, quality_ == Quality::low).value();
        if (const auto* cached = renderer_.sprites_.find(key)) {
            return *cached;
        }
        auto sprite = std::make_shared<Sprite>(Sprite{{}, toQt(area).toAlignedRect()});
        constexpr std::size_t overhead = 256;
        const QSize size = sprite->area.size();
        renderer_.sprites_.put(key, sprite,
                               4 * static_cast<std::size_t>(size.width() * size.height()) +
                                   SpriteBlocks::bytesFor(size.width(), size.height()) + overhead);
        orderPainting(sprite, subject, m);
        return sprite;
    }

    // A big sprite is cut into strips, or one core would be left to finish it while the others wait. Each
    // strip goes over the sprite's paths that reach it again, so there are only as many as a few cores can
    // share. The painter may lay a pixel a level apart where a sprite is cut elsewhere, so it is cut by its
    // size alone, never by the number of cores. The cores begin on the strips at once, while the rest of the
    // frame is still being listed.
    //
    // A strip must read nothing that the game's thread may still be working out or changing. What it
    // paints is prepared here, on the game's thread, and each strip gets a preparation of its own; the
    // drawings that it reads are complete once they are kept, with what their paths cache on first use
    // already worked out, and it tells the shapes that prints lie on apart by identity alone. Text is turned
    // into outlines here, so that no strip asks a font for anything.
    void orderPainting(const std::shared_ptr<Sprite>& sprite, Subject& subject, const Matrix& toSprite) {
        constexpr int pixelsPerStrip = 100'000;
        constexpr int mostStrips = 8;
        QImage& image = sprite->image;
        image = borderedImage(sprite->area.size());
        if (image.isNull()) {
            return;
        }
        const int strips = std::clamp(image.width() * image.height() / pixelsPerStrip, 1, mostStrips);
        const auto stripsLeft = std::make_shared<std::atomic<int>>(strips);
        for (int strip = 0; strip < strips; ++strip) {
            const int top = image.height() * strip / strips;
            const int height = image.height() * (strip + 1) / strips - top;
            Missing& missing = missing_.emplace_back(
                sprite, top,
                QImage(image.scanLine(top), image.width(), height, image.bytesPerLine(), image.format()),
                toSprite, subject.prepare(), stripsLeft);
            making_.add(static_cast<double>(image.width()) * height,
                        [this, &missing] { rasterise(missing); });
        }
    }

    // The last strip of a sprite to be done sums it up for copying.
    void rasterise(Missing& missing) const {
        missing.rows.fill(Qt::transparent);
        clearRing(missing.rows, missing.top == 0,
                  missing.top + missing.rows.height() == missing.sprite->image.height());
        {
            QPainter painter(&missing.rows);
            painter.setRenderHint(QPainter::Antialiasing, quality_ != Quality::low);
            painter.translate(-missing.sprite->area.topLeft() - QPoint(0, missing.top));
            painter.setTransform(toQt(missing.toSprite), true);
            missing.painting(painter);
        }
        // What it held goes on this core, not at the end of the frame.
        missing.painting = {};
        missing.rows = {};
        if (--*missing.stripsLeft == 0) {
            Sprite& sprite = *missing.sprite;
            sprite.blocks = SpriteBlocks(sprite.image);
            sprite.solid = solidArea(sprite.image);
        }
    }

    Renderer& renderer_;
    QImage& target_;
    Rect screen_;
    Matrix stretch_;
    Quality quality_;
    QColor empty_;
    std::vector<Rect> windows_{screen_};  // what can be seen through each mask that is on
    std::vector<Step> steps_;
    std::deque<Missing> missing_;
    Batch making_;  // after what its jobs work on, so that it is finished first
};

Renderer::Renderer(ArtLibrary& art, const Fonts& fonts, std::size_t cacheBytes)
    : art_(art), fonts_(fonts), sprites_(cacheBytes) {}

void Renderer::paint(Stage& stage, QImage& target, QColor empty) {
    Rehearsal rehearsal(lastCalls_);
    stage.paint(rehearsal);
    lastCalls_ = rehearsal.size();
    art_.readAhead(rehearsal.artPaths);
    Frame frame(*this, target, stage.quality(), empty);
    rehearsal.playOn(frame);
    frame.finish();
}

}  // namespace marovelle
