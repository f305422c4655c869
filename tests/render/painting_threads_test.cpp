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

}  // namespace
}  // namespace marovelle
