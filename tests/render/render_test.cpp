/*
 * Paints small drawings, held in memory, through an art library and a renderer into images, and
 * checks single pixels or whole frames. Some tests expect colours worked out by hand; others paint
 * the same scene in two ways and compare the results. The fixture's renderer lives through a whole
 * test, so what it keeps from one paint can affect the next, and several tests depend on that.
 * Problems found in the art are collected in the noted messages, whose number and order are
 * checked too.
 */
#include <gmock/gmock.h>

#include <QPainter>

#include "common/offscreen.h"
#include "render/drawing.h"
#include "stage/picture.h"

namespace marovelle {
namespace {

// The tests expect coordinates in the body to be used as they are. The viewBox neither shifts them
// by its -5 nor cuts them off at its width of 20: the second square of `two` is found at x 20 to
// 40.
std::string svg(const std::string& body) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-5 -5 20 20">)" + body + "</svg>";
}

// Numbers 3 and 4 are broken on purpose, one by a torn drawing and one by its own catalogue line.
// That line is the seventh of the catalogue, and a test expects this number in the message, so
// lines added above it change what is expected.
struct TestArt : Assets {
    std::map<std::string, std::string> files{
        {"art/test/two.svg", svg(R"(<rect width="20" height="20" fill="#ff9ac1"/>
                                    <rect x="20" width="20" height="20" fill="#5fd9c3"/>
                                    <g id="section-back"><rect y="50" width="9" height="9" fill="#123456"/></g>)")},
        {"art/test/stripe.svg", svg(R"(<rect x="-50" y="10" width="200" height="5" fill="#0000ff"/>)")},
        {"art/test/torn.svg", "<svg><path"},
        {"art/test/catalogue.txt",
         "1 Plain: two\n"
         "define printed\n  two\n  stripe on c1\n"
         "2 Moved: printed at 100 0 swap #00f #00ff00 light #808080\n"
         "3 Torn: torn\n"
         "4 Misspelt: two ta 3 4\n"
         "5 Lit: stripe light #808080 glow #00f #ffee88\n"},
    };

    // A path that is not in the map throws, so a test that asks for other art does not pass
    // unnoticed.
    std::optional<std::string> read(const std::string& path) override { return files.at(path); }
    std::vector<std::string> list(const std::string&) override { return {"catalogue.txt"}; }
};

// The order of the members matters: each is built from those above it, and they are destroyed in
// reverse, so the stage and the renderer go before the art they use.
struct Render : testing::Test {
    Offscreen base;
    TestArt assets;
    NotedMessages messages;
    ArtLibrary art{assets, messages};
    Renderer renderer{art, base.fonts};
    Stage stage{{messages, assets, art, base.fonts, base.sound, base.store, base.vault, base.network,
                 base.settings, base.system, base.random, base.secureRandom}};
    NumberedPicture& picture = stage.makeRoot().add<NumberedPicture>("", "test");

    // Paints the whole stage into a new transparent image at each call, so a result of 0 means
    // that nothing was painted there. The renderer is the shared one and may reuse what it made
    // for an earlier call.
    QRgb pixel(int x, int y) {
        QImage image(850, 500, QImage::Format_ARGB32_Premultiplied);
        renderer.paint(stage, image, Qt::transparent);
        return image.pixel(x, y);
    }

    // Shares the art, messages and services with the fixture's stage, but has a root and clips of
    // its own.
    Stage anotherStage() {
        return Stage{{messages, assets, art, base.fonts, base.sound, base.store, base.vault, base.network,
                      base.settings, base.system, base.random, base.secureRandom}};
    }
};

// A back, a picture that turns and one that is only moved, each in its own rows.
struct Scene {
    Stage& stage;
    // This must stay the first of the three pictures, because it makes the root to which the other
    // two are added, and members are initialised in the order of their declaration.
    NumberedPicture& back = stage.makeRoot().add<NumberedPicture>("", "test");
    NumberedPicture& turning = stage.root().add<NumberedPicture>("", "test");
    NumberedPicture& moving = stage.root().add<NumberedPicture>("", "test");

    explicit Scene(Stage& on) : stage(on) {
        // At this scale the squares of `back` cover rows 300 to 340. The stripe of `turning`, 10
        // to 15 in the drawing, lands on rows 70 to 85, and `moving` covers rows 420 to 440.
        back.setScale(2);
        back.moveTo(300, 300);
        turning.stopAt(5);
        turning.moveTo(100, 40);
        turning.setScale(3);
        moving.stopAt(2);
        moving.moveTo(20, 420);
    }
};

TEST_F(Render, LayersAndTintsColourThePixels) {
    picture.layer(Layer::c1).setTint(Tint::full(0xFF0000));
    picture.layer(Layer::c3).hide();
    EXPECT_EQ(pixel(10, 5), 0xFFFF0000);
    EXPECT_EQ(pixel(30, 5), 0U);
    stage.root().setTint({0x0000FF, 0.2});
    // A fifth of blue over red: 255 * 0.8 is 204, or CC, and 255 * 0.2 is 51, or 33.
    EXPECT_EQ(pixel(10, 5), 0xFFCC0033);
}

TEST_F(Render, CataloguesPlaceRecolourAndPrint) {
    picture.stopAt(2);
    // The stripe's blue is swapped for 00FF00, which the light of 808080 halves to 008000. At x
    // 130 the second square shows no stripe, since the stripe is laid on c1 alone.
    EXPECT_EQ(pixel(110, 12), 0xFF008000);
    EXPECT_EQ(pixel(130, 12), 0xFF5FD9C3);
    EXPECT_EQ(art.bounds({"test/2"}), (Rect{100, 0, 40, 20}));
    EXPECT_EQ(art.bounds({"test/2", "back"}), (Rect{100, 50, 9, 9}));
    picture.stopAt(5);
    // The glow colour arrives at full strength, although this entry has the same light.
    EXPECT_EQ(pixel(10, 12), 0xFFFFEE88);
}

TEST_F(Render, MissingNumbersAreSilentAndDamageIsNamed) {
    // The first three numbers are not in the catalogue and must leave no message. The last two
    // are, and each must leave exactly one, in this order.
    for (const int frame : {0, -7, 99, 3, 4}) {
        picture.stopAt(frame);
        EXPECT_EQ(pixel(10, 5), 0U) << frame;
    }
    EXPECT_THAT(messages.given, testing::ElementsAre(testing::HasSubstr("art/test/torn.svg"),
                                                     testing::HasSubstr("catalogue.txt:7")));
}

// Pieces read on spare cores before they are wanted, whether they are then measured, painted or damaged.
TEST_F(Render, ArtReadSoonIsTheArtReadWhenWanted) {
    NotedMessages plainMessages;
    // The yardstick: a second library over the same files that reads each piece when it is asked
    // for and notes its problems separately.
    ArtLibrary plain{assets, plainMessages};
    const std::vector<std::string> paths{"test/1", "test/2", "test/3", "test/5"};
    art.readSoon(paths);
    // Asking twice is deliberate: the comparison of messages below would show a problem reported a
    // second time.
    art.readSoon(paths);
    for (const std::string& path : paths) {
        EXPECT_EQ(art.bounds({path}), plain.bounds({path})) << path;
        EXPECT_EQ(art.bounds({path, "back"}), plain.bounds({path, "back"})) << path;
    }
    EXPECT_EQ(messages.given, plainMessages.given);
    // The painting follows at once, so it may come while these pieces are still being read.
    art.readSoon({"test/stripe", "test/torn"});
    picture.stopAt(2);
    EXPECT_EQ(pixel(110, 12), 0xFF008000);
}

// Only the part of a big still picture that shows through a small window is made, and it lies where the
// whole would.
TEST_F(Render, AMostlyHiddenPictureShowsThroughItsWindowAsTheWholeWould) {
    // At this scale the two squares meet at x 403.25, which is 3.25 + 20 * 20, so the window from
    // 370 to 430 shows some of both.
    picture.setScale(20);
    picture.moveTo(3.25, 1.5);
    std::vector<QRgb> whole;
    std::vector<QRgb> seen;
    const Rect window{370, 90, 60, 60};
    for (int x = 360; x < 440; x += 3) {
        whole.push_back(pixel(x, 120));
    }
    stage.root().setMask(RoundRect{window, 0});
    for (int x = 360; x < 440; x += 3) {
        seen.push_back(pixel(x, 120));
    }
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const int x = 360 + 3 * static_cast<int>(i);
        // A pixel is judged by its centre: 369 lies outside the window, as 369.5 is below 370,
        // while 429 lies inside.
        EXPECT_EQ(seen[i], window.contains(Point{x + 0.5, 120.5}) ? whole[i] : 0U) << x;
    }
    // Samples 10 and 20 are x 390 and 420, one on either side of the seam. Without them, two empty
    // paintings would also agree.
    EXPECT_EQ(whole[10], 0xFFFF9AC1);
    EXPECT_EQ(whole[20], 0xFF5FD9C3);
}

TEST_F(Render, AbsurdPlacesAndSizesAreHarmless) {
    for (const double wild : {0.0, 400.0, -1e30, std::nan("")}) {
        picture.setScale(wild);
        picture.setRotation(wild);
        pixel(0, 0);
        // The place is set after painting, so each paint joins its own scale and turn with the x
        // of the value before. What is checked is that painting returns and that a point above the
        // stage still finds the root.
        picture.setX(wild);
        EXPECT_EQ(&stage.clipAt({800, -400}), &stage.root());
    }
}

TEST_F(Render, OnlyAVisibleChangeAsksForRepainting) {
    picture.hide();
    // Painting first settles the stage, so that `dirty` afterwards speaks for the changes below
    // alone.
    pixel(0, 0);
    picture.moveTo(5, 5);
    stage.root().setScale(1);
    stage.tick();
    EXPECT_FALSE(stage.dirty());
    picture.show();
    EXPECT_TRUE(stage.dirty());
}

// Beside an opaque picture, in the same rows, as well as where nothing is.
TEST_F(Render, WhatTheStageLeavesUncoveredShowsTheEmptyColour) {
    picture.setScale(10);
    picture.moveTo(200, 100);
    QImage image(850, 500, QImage::Format_RGB32);
    // A green found nowhere in the scene, so that a pixel the renderer failed to write would show.
    image.fill(0xFF00FF00);
    renderer.paint(stage, image, Qt::white);
    // The pink square covers x 200 to 400 and y 100 to 300.
    for (int y = 0; y < image.height(); ++y) {
        const bool onIt = y >= 100 && y < 300;
        ASSERT_EQ(image.pixel(300, y), onIt ? 0xFFFF9AC1 : 0xFFFFFFFF) << y;
        ASSERT_EQ(image.pixel(100, y), 0xFFFFFFFF) << y;
        // The second square ends at x 600, so 700 is empty ground to the right of the picture, as
        // 100 is to the left.
        ASSERT_EQ(image.pixel(700, y), 0xFFFFFFFF) << y;
    }
}

// A frame left partly as it was is the frame painted afresh, whatever has changed, and in whichever rows.
TEST_F(Render, AFrameThatKeepsItsUnchangedRowsIsTheFramePaintedAfresh) {
    Stage kept = anotherStage();
    Stage fresh = anotherStage();
    Scene one(kept);
    Scene other(fresh);
    Renderer afresh{art, base.fonts};
    QImage image(850, 500, QImage::Format_RGB32);
    // The steps build on one another. The empty ones stand for the first frame and for a frame
    // with no change at all. After the move to 290, 305 the moving picture shares rows with
    // `back`, so a change to either concerns rows that hold both.
    const std::vector<std::function<void(Scene&)>> changes{
        [](Scene&) {},
        [](Scene& scene) { scene.turning.setRotation(20); },
        [](Scene& scene) { scene.turning.setRotation(35); },
        [](Scene& scene) { scene.moving.moveTo(60, 425); },
        [](Scene& scene) { scene.moving.setTint(Tint::full(0x00FF00)); },
        [](Scene& scene) { scene.moving.moveTo(290, 305); },
        [](Scene& scene) { scene.moving.setDepth(0); },
        [](Scene& scene) {
            scene.back.setMask(RoundRect{{200, 250, 300, 100}, 20});
        },
        [](Scene& scene) { scene.turning.hide(); },
        [](Scene&) {},
    };
    for (std::size_t step = 0; step < changes.size(); ++step) {
        changes[step](one);
        changes[step](other);
        // The same renderer and image are used at every step, which lets unchanged rows stay. The
        // other stage gets a new image each time, so nothing can be left over in it.
        renderer.paint(kept, image);
        QImage whole(image.size(), image.format());
        afresh.paint(fresh, whole);
        ASSERT_EQ(image, whole) << step;
    }
}

// Rows that nothing has changed on are not painted again, until somebody else writes to the image.
TEST_F(Render, UnchangedRowsAreLeftUntilTheImageIsWrittenTo) {
    Scene scene(stage);
    QImage image(850, 500, QImage::Format_RGB32);
    renderer.paint(stage, image);
    const QRgb uncovered = image.pixel(800, 5);
    const QRgb marked = 0xFF123456;
    // Behind the image's back, as nobody else would, so that a row left alone shows.
    const_cast<QRgb*>(reinterpret_cast<const QRgb*>(image.constScanLine(5)))[800] = marked;
    // Touches rows 400 to 440, far from the mark in row 5. Qt does not count the write through
    // constScanLine as a change to the image, so the mark must survive this paint.
    scene.moving.moveTo(30, 400);
    renderer.paint(stage, image);
    EXPECT_EQ(image.pixel(800, 5), marked);
    // An ordinary write, which Qt does notice. It falls in row 499, yet row 5 must be painted
    // again too, because the mark there has to go.
    image.setPixel(0, 499, 0xFF000000);
    renderer.paint(stage, image);
    EXPECT_EQ(image.pixel(800, 5), uncovered);
}

// Rays from a point far off the image, some crossing, and one that turns back on itself, painted in strips
// a few rows high as a big sprite is: each strip holds what painting the whole image at once gives.
TEST(PaintSection, FillsReachingFarOffTheImagePaintAsIfWhole) {
    QPainterPath rays;
    rays.setFillRule(Qt::WindingFill);
    for (const double end : {-900.0, -300.0, 0.0, 20.0, 850.0}) {
        rays.addPolygon(QPolygonF({{400, -3000}, {end, 4000}, {end + 60, 4000}}));
        rays.closeSubpath();
    }
    rays.addPolygon(QPolygonF({{100, -2000}, {700, 3000}, {110, 2500}, {650, -2600}}));
    rays.closeSubpath();
    const Drawing drawing{{rays, QTransform::fromScale(1.3, 1.1), QBrush(QColor(255, 255, 255)), {}, 0.4}};
    const auto painted = [&](QImage& image, int top, int height) {
        // Wraps the rows in place without copying them, so what is painted here lands in the image
        // itself.
        QImage rows(image.scanLine(top), image.width(), height, image.bytesPerLine(), image.format());
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the strip's top row to 0: the strip from row 15 is shifted by -14.5, which keeps
        // the drawing where it lies in the whole image. The fractions make edges fall between
        // pixels.
        painter.translate(3.25, 0.5 - top);
        paintSection(painter, drawing, "", [](Colour colour) { return colour; });
    };
    QImage whole(900, 240, QImage::Format_ARGB32_Premultiplied);
    whole.fill(0xFF203040);
    // Copied before anything is painted, so both start from the same ground. Qt separates the two
    // images at the first write.
    QImage strips = whole;
    painted(whole, 0, whole.height());
    // The height must remain a multiple of 15, as 240 is, or the last strip would reach past the
    // end of the image.
    for (int top = 0; top < strips.height(); top += 15) {
        painted(strips, top, 15);
    }
    const QImage plain = [&] {
        QImage image = whole;
        image.fill(0xFF203040);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Qt applies the left factor first, so the path is scaled and then shifted, as it is when
        // paintSection draws through the translated painter.
        painter.setTransform(drawing[0].transform * QTransform::fromTranslate(3.25, 0.5));
        painter.setOpacity(0.4);
        painter.fillPath(rays, Qt::white);
        return image;
    }();
    int furthest = 0;
    int lit = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            lit += plain.pixel(x, y) != 0xFF203040U ? 1 : 0;
            for (const QImage* image : {&whole, &strips}) {
                const QRgb seen = image->pixel(x, y);
                const QRgb meant = plain.pixel(x, y);
                furthest =
                    std::max({furthest, std::abs(qRed(seen) - qRed(meant)),
                              std::abs(qGreen(seen) - qGreen(meant)), std::abs(qBlue(seen) - qBlue(meant))});
            }
        }
    }
    // One step in a colour channel is allowed for rounding. The count of lit pixels, which must
    // pass 21600, makes sure that the rays really cross the image and that blank pictures are not
    // being compared.
    EXPECT_LE(furthest, 1);
    EXPECT_GT(lit, whole.width() * whole.height() / 10);
}

}  // namespace
}  // namespace marovelle
