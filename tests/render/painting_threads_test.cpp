#include <gmock/gmock.h>

#include <QPainter>
#include <QThreadPool>
#include <semaphore>
#include <thread>

#include "common/painting_cores.h"
#include "render/differences.h"
#include "render/drawing.h"
#include "render/one_drawing.h"
#include "replay/script.h"
#include "replay/session.h"
#include "stage/picture.h"
#include "stage/shape.h"

namespace marovelle {
namespace {

// With a renderer of its own, so that no sprite of an earlier frame is copied.
QImage paintedAfresh(Session& session, int cores) {
    const PaintingCores only(cores);
    Renderer renderer{session.art, session.fonts};
    QImage image(1700, 1000, QImage::Format_RGB32);
    renderer.paint(session.stage(), image, Qt::black);
    return image;
}

struct Screen {
    const char* name;
    const char* script;
};

TEST(PaintingThreads, AFrameIsTheSameOnOneCoreAndOnMany) {
    const Screen screens[] = {
        {"title, while its ring turns", "tap opening \n tick 40"},
        {"title behind the terms", "tap opening \n tick 21 \n tap touchx \n tick 12"},
        {"studio", "home \n tap bottombar.studiobt \n tap bt2 \n tick 12"},
        {"town", "home \n set o13 2 \n tap lifebt \n tick 30"},
    };
    for (const Screen& screen : screens) {
        Session session;
        play(session, screen.script);
        EXPECT_EQ(differences(paintedAfresh(session, 1), paintedAfresh(session, 16)), "none") << screen.name;
    }
}

TEST(PaintingThreads, AFrameIsTheSameWhenItsCoreIsBusyAsItBegins) {
    const Screen screens[] = {
        {"studio", "home \n tap bottombar.studiobt \n tap bt2 \n tick 12"},
        {"tutorial",
         "tap opening \n wait mapx 3 \n tick 30 \n tap touchx \n tap agreebt \n tap continuebt \n"
         "wait mapx 5 \n tick 29 \n tap rightbt \n tap rightbt \n tap rightbt"},
    };
    for (const Screen& screen : screens) {
        Session session;
        play(session, screen.script);
        const QImage calm = paintedAfresh(session, 1);
        // The one painting thread is still at other work as the frame begins, and is let go a little later.
        const PaintingCores only(1);
        std::binary_semaphore letGo(0);
        QThreadPool::globalInstance()->start([&letGo] { letGo.acquire(); });
        std::thread later([&letGo] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            letGo.release();
        });
        const QImage busy = paintedAfresh(session, 1);
        later.join();
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(differences(calm, busy), "none") << screen.name;
    }
}

// A ring of dots, big enough to be cut into strips, on a plain ground.
TEST(PaintingThreads, ADashedRingInStripsIsTheRingDrawnWhole) {
    OneDrawingStage ring{"ring", R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 850 500">
            <rect width="850" height="500" fill="#a8c8ff"/>
            <circle cx="425" cy="250" r="230" fill="none" stroke="#fff" stroke-width="9"
                    stroke-linecap="round" stroke-dasharray="0.1 21"/>
          </svg>)svg"};
    auto& [base, assets, messages, art, stage] = ring;
    stage.makeRoot().add<NumberedPicture>("", "test").stopAt(1);

    // The sprite has a pixel to spare on each side.
    QImage whole(852, 502, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(1, 1);
        paintSection(painter, *art.drawing("test/1"), "", [](Colour colour) { return colour; });
    }
    for (const int cores : {1, 4, 16}) {
        const PaintingCores only(cores);
        Renderer renderer{art, base.fonts};
        QImage frame(850, 500, QImage::Format_ARGB32_Premultiplied);
        renderer.paint(stage, frame, Qt::transparent);
        EXPECT_EQ(differences(frame, whole.copy(1, 1, 850, 500)), "none") << cores << " cores";
    }
}

// Thin stripes down a tall drawing, each of its own colour, so that a copy which takes its rows from a
// neighbouring row of the sprite shows.
std::string stripes() {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 200">)";
    constexpr double stripe = 0.25;
    for (int at = 0; at * stripe < 200; ++at) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "%02x%02x%02x", at * 37 % 256, at * 11 % 256, 255 - at % 256);
        svg += "<rect y=\"" + std::to_string(at * stripe) + "\" width=\"100\" height=\"" +
               std::to_string(stripe) + "\" fill=\"#" + colour + "\"/>";
    }
    return svg + "</svg>";
}

// A picture that grows is copied scaled from a sprite at the next of a few sizes, and lies a hair from where
// the copy steps from one of the sprite's rows to the next here and there. A window that repaints only some
// rows cuts the frame into bands that begin elsewhere than a fresh paint's: it still paints every row as a
// fresh paint does, faded, through a square mask and through a round one, turned or not, at every graphics
// setting.
TEST(PaintingThreads, AScaledCopyIsTheSameWhicheverBandPaintsIt) {
    OneDrawingStage drawing{"stripes", stripes()};
    auto& [base, assets, messages, art, stage] = drawing;
    Clip& root = stage.makeRoot();
    Clip& holder = root.add<Clip>("");
    auto& picture = holder.add<NumberedPicture>("", "test");
    picture.stopAt(1);
    // A panel below, painted afresh in every frame and most of its work, so that the picture's rows take
    // few bands, which begin where the rows painted begin; and some rows beside the picture that change,
    // so that a frame repaints only them, their last place and the panel.
    root.add<Shape>("", ShapeLook{.box = {0, 300, 850, 200}, .radius = 10, .fill = 0x88AA44});
    auto& rows = root.add<Shape>("", ShapeLook{.box = {0, 0, 30, 1}, .fill = 0x336699});
    picture.moveTo(60, 20);
    stage.tick();
    stage.tick();
    const struct {
        const char* name;
        std::optional<RoundRect> mask;
        double alpha;
        double rotation;
    } finishes[] = {{"faded", std::nullopt, 0.5, 0},
                    {"through a square mask", RoundRect{{0, 30, 850, 250}, 0}, 1, 0},
                    {"through a round mask", RoundRect{{40, 30, 400, 250}, 30}, 1, 0},
                    {"turned a little, through a square mask", RoundRect{{0, 30, 850, 250}, 0}, 1, 4}};
    const QSize size(600, 1000);
    for (const Quality quality : {Quality::low, Quality::medium, Quality::high}) {
        stage.setQuality(quality);
        for (const auto& finish : finishes) {
            holder.setMask(finish.mask);
            picture.setAlpha(finish.alpha);
            picture.setRotation(finish.rotation);
            Renderer window{art, base.fonts};
            Renderer fresh{art, base.fonts};
            QImage image(size, QImage::Format_RGB32);
            int differing = 0;
            std::string first;
            for (int step = 0; step < 12; ++step) {
                // Growing since the tick before the last, to one of many sizes that share a sprite.
                const double scale = 1.05 + step * 0.0271;
                picture.setScale(scale);
                window.paint(stage, image);
                for (const double top : {40.0, 51.5, 92.25, 130.0}) {
                    rows.setBox({800, top, 30, 280 - top});
                    rows.setFill(rows.look().fill.rgb ^ 0xFFFFFF);
                    window.paint(stage, image);
                    QImage whole(size, QImage::Format_RGB32);
                    fresh.paint(stage, whole);
                    const std::string found = differences(image, whole);
                    if (found != "none" && differing++ == 0) {
                        first = "at the scale " + std::to_string(scale) + ", rows from " +
                                std::to_string(top) + ": " + found;
                    }
                }
            }
            const char* setting = quality == Quality::low      ? "low"
                                  : quality == Quality::medium ? "medium"
                                                               : "high";
            EXPECT_EQ(differing, 0) << finish.name << ", graphics " << setting << "; the first " << first;
        }
    }
}

}  // namespace
}  // namespace marovelle
