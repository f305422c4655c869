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

// A window of a player's size on a game that has come home, with the graphics set as the options switch sets
// them, and beside it a renderer of its own that paints each state afresh.
struct WatchedWindow {
    QSize size;
    GraphicsSetting graphics;
    Session session;
    WindowFrame window{session.renderer};
    Renderer fresh{session.art, session.fonts};

    WatchedWindow(QSize size, GraphicsSetting graphics, std::uint64_t seed)
        : size(size), graphics(graphics), session({.seed = seed}) {
        play(session, "home");
        session.root().lag = graphics;
        applyQualityOption(session.root());
    }

    // Paints as a window does, if the stage has changed; true if it did.
    bool paint() { return window.paint(&session.stage(), size); }

    std::string differencesFromAFreshPaint() {
        QImage afresh(size, QImage::Format_RGB32);
        fresh.paint(session.stage(), afresh);
        return differences(window.image(), afresh);
    }

    std::string described() const {
        return std::to_string(size.width()) + " x " + std::to_string(size.height()) + ", graphics " +
               (graphics == GraphicsSetting::low ? "low" : "medium");
    }
};

// A window paints a frame only when the stage says that something has changed. Left quiet for a second
// after each of many random acts, it shows what a fresh paint of that state shows, with the graphics set
// medium or low.
TEST(RestingFrames, AWindowLeftQuietShowsWhatAFreshPaintShows) {
    constexpr int acts = 60;
    const std::pair<QSize, GraphicsSetting> windows[] = {{{2560, 1440}, GraphicsSetting::medium},
                                                         {{1280, 720}, GraphicsSetting::low}};
    for (const auto& [size, graphics] : windows) {
        WatchedWindow watched(size, graphics, static_cast<std::uint64_t>(size.width()));
        int differing = 0;
        std::string first;
        for (int act = 1; act <= acts; ++act) {
            monkey(watched.session, 1);
            for (int tick = 0; tick < ticksPerSecond; ++tick) {
                watched.session.tick();
                watched.paint();
            }
            const std::string found = watched.differencesFromAFreshPaint();
            if (found != "none" && differing++ == 0) {
                first = "after act " + std::to_string(act) + ": " + found;
            }
        }
        EXPECT_EQ(differing, 0) << watched.described() << ", the first " << first;
    }
}

// While clips move, a window paints over its last picture after every tick, and repaints only the rows on
// which something has changed, which it cuts into other bands than a fresh paint does. At players' sizes,
// with the graphics low and medium, every frame is the same to the bit as a fresh paint of that state.
TEST(RestingFrames, AWindowThatPaintsEveryTickShowsWhatAFreshPaintShows) {
    constexpr int acts = 12;
    constexpr int ticksAfterEach = 6;  // while the ring of a tap spreads and fades
    const struct {
        QSize size;
        GraphicsSetting graphics;
        std::uint64_t seed;
    } windows[] = {{{2560, 1440}, GraphicsSetting::low, 5},
                   {{1080, 1920}, GraphicsSetting::low, 15},
                   {{1280, 720}, GraphicsSetting::medium, 8},
                   {{2560, 1440}, GraphicsSetting::medium, 10}};
    for (const auto& [size, graphics, seed] : windows) {
        WatchedWindow watched(size, graphics, seed);
        int frames = 0;
        int differing = 0;
        std::string first;
        for (int act = 1; act <= acts; ++act) {
            monkey(watched.session, 1);
            for (int tick = 1; tick <= ticksAfterEach; ++tick) {
                watched.session.tick();
                if (!watched.paint()) {
                    continue;
                }
                ++frames;
                const std::string found = watched.differencesFromAFreshPaint();
                if (found != "none" && differing++ == 0) {
                    first =
                        "after act " + std::to_string(act) + ", tick " + std::to_string(tick) + ": " + found;
                }
            }
        }
        EXPECT_EQ(differing, 0) << watched.described() << ", seed " << seed << ", of " << frames
                                << " frames; the first " << first;
    }
}

}  // namespace
}  // namespace marovelle
