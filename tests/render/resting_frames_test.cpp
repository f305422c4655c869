#include <gmock/gmock.h>

#include "common/painting_cores.h"
#include "platform/window_frame.h"
#include "render/differences.h"
#include "replay/monkey.h"
#include "replay/script.h"
#include "replay/session.h"
#include "widgets/screen.h"

namespace marovelle {
namespace {

// Into a picture of its own, with a renderer of its own, so that nothing of an earlier frame is kept.
QImage paintedAfresh(Session& session, QSize size, int cores) {
    const PaintingCores only(cores);
    Renderer renderer{session.art, session.fonts};
    WindowFrame frame(renderer);
    frame.paint(&session.stage(), size, true);
    return frame.image();
}

// A few random acts leave clips that have just moved. The state is then painted again and again with nothing
// between, over the last picture or afresh, on one core or on many: every paint is the same to the bit.
TEST(RestingFrames, TwoPaintsOfOneStateAreTheSame) {
    const QSize size(2560, 1440);
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        Session session({.seed = seed});
        play(session, "home");
        session.windowPicture(size);
        monkey(session, 3);
        const QImage first = session.windowPicture(size);
        const QImage second = session.windowPicture(size);
        EXPECT_EQ(differences(first, second), "none") << "seed " << seed << ", over the last";
        EXPECT_EQ(differences(first, paintedAfresh(session, size, 1)), "none")
            << "seed " << seed << ", afresh";
        EXPECT_EQ(differences(first, paintedAfresh(session, size, 8)), "none")
            << "seed " << seed << ", afresh on many cores";
    }
}

// A window paints a frame only when the stage says that something has changed. Left quiet for a second
// after each of many random acts, it shows what a fresh paint of that state shows, with the graphics set
// medium or low.
TEST(RestingFrames, AWindowLeftQuietShowsWhatAFreshPaintShows) {
    constexpr int acts = 60;
    const std::pair<QSize, const char*> windows[] = {{{2560, 1440}, "medium"}, {{1280, 720}, "low"}};
    for (const auto& [size, graphics] : windows) {
        Session session({.seed = static_cast<std::uint64_t>(size.width())});
        play(session, "home");
        // As the options switch sets it.
        session.root().lag = std::string(graphics) == "low" ? GraphicsSetting::low : GraphicsSetting::medium;
        applyQualityOption(session.root());
        WindowFrame window(session.renderer);
        Renderer fresh{session.art, session.fonts};
        int differing = 0;
        std::string first;
        for (int act = 1; act <= acts; ++act) {
            monkey(session, 1);
            for (int tick = 0; tick < ticksPerSecond; ++tick) {
                session.tick();
                window.paint(&session.stage(), size);
            }
            QImage afresh(size, QImage::Format_RGB32);
            fresh.paint(session.stage(), afresh);
            const std::string found = differences(window.image(), afresh);
            if (found != "none" && differing++ == 0) {
                first = "after act " + std::to_string(act) + ": " + found;
            }
        }
        EXPECT_EQ(differing, 0) << size.width() << " x " << size.height() << ", graphics " << graphics
                                << ", the first " << first;
    }
}

}  // namespace
}  // namespace marovelle
