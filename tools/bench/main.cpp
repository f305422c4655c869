// marovelle-bench: drives the real game at 1920 x 1080 and prints how long things take, as `name value`
// lines.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <numeric>

#include "bench/loopback_peer.h"
#include "bench/tour.h"
#include "figure/parts.h"
#include "render/parallel.h"
#include "replay/moves.h"
#include "replay/script.h"
#include "replay/session.h"
#include "state/saving.h"

namespace marovelle {
namespace {

template <class Work>
double millisecondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double mean(const std::vector<double>& times) {
    return std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
}

double percentile(std::vector<double> times, std::size_t percent) {
    std::ranges::sort(times);
    return times[(times.size() - 1) * percent / 100];
}

void print(const char* name, double value) {
    std::cout << name << ' ' << value << std::endl;
}

class Bench {
public:
    // As the window does it: only if something has changed.
    bool paint(Renderer& renderer) {
        const bool dirty = session_.stage().dirty();
        if (dirty) {
            renderer.paint(session_.stage(), screen_);
        }
        return dirty;
    }
    bool paint() { return paint(session_.renderer); }

    void measureIdle() {
        play(session_, "home \n set staminax 9999 \n call updatetop \n tick 30");
        paint();
        int repaints = 0;
        for (int tick = 0; tick < 240; ++tick) {
            session_.tick();
            repaints += paint() ? 1 : 0;
        }
        print("idle_repaints", repaints);
    }

    void measureTour() {
        double worst = 0;
        std::string worstStep;
        for (const std::string& step : tourSteps()) {
            const double time = millisecondsOf([&] {
                play(session_, step, step);
                paint();
            });
            if (time > worst) {
                worst = time;
                worstStep = step;
            }
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        print("worst_open_ms", worst);
        print("peak_mb", static_cast<double>(usage.ru_maxrss) / 1024);
        std::cerr << "(the slowest opening was: " << worstStep << ")\n";
    }

    void measureColourDrag() {
        play(session_,
             "restart \n home \n tap hairbt \n tap haircolorbt \n tick 12 \n press colorbox.colorbt1");
        paint();
        std::vector<double> times;
        for (int swatch = 1; swatch <= 120; ++swatch) {
            session_.stage().move(
                clipNamed(session_, "colorbox.colorbt" + std::to_string(swatch)).stageBounds().centre());
            times.push_back(frame(session_.renderer));
        }
        print("colour_drag_ms", mean(times));
    }

    void measureSave() {
        play(session_, "restart \n home");
        std::vector<double> times;
        for (int item = 1; item <= prizeCount; ++item) {
            GameRoot& root = session_.root();
            root.o1 -= 1;
            root.totalpulls += 1;
            root.c[item] += 1;
            times.push_back(millisecondsOf([&] { savex(root); }));
        }
        print("save_ms", mean(times));
    }

    // As a window does when it changes size: a new image, painted at once at its new stretch. The worst of a
    // few sizes, with the figure that the home screen shows dressed from head to toe.
    void measureResize() {
        play(session_, "restart \n home");
        stageFullScene(session_.root());
        play(session_, "tap bottombar.studiobt \n tick 12 \n tap topscene.homebt \n tick 12");
        paint();
        double worst = 0;
        for (const QSize size : {QSize(1600, 900), QSize(1280, 800), QSize(1920, 1200)}) {
            worst = std::max(worst, millisecondsOf([&] {
                                 screen_ = QImage(size, QImage::Format_RGB32);
                                 screen_.fill(Qt::white);
                                 session_.renderer.paint(session_.stage(), screen_);
                             }));
        }
        print("resize_ms", worst);
    }

    void measureStudio() {
        stageFullScene(session_.root());
        play(session_, "tap bottombar.studiobt \n tick 12");
        // The dancers stand still in the studio's first frame and start in the next, which makes the sprites
        // of their turning parts; a few more come as the dance goes round. That is the studio opening, not
        // frames of play, so two seconds of the dance pass first.
        constexpr std::size_t opening = 48;
        const auto cached = frames(session_.renderer, 480, opening);
        print("studio8_ms", mean(cached));
        print("studio8_p99_ms", percentile(cached, 99));
        Renderer uncached(session_.art, session_.fonts, 0);
        print("studio8_uncached_ms", mean(frames(uncached, 48)));
    }

    // Each frame from the tap on "Bring my game back", with a file of authorities to trust set, until the
    // request has reached a peer on loopback, the game's events handled in it as the window does. The worst
    // of a few requests, the first of the run among them.
    void measureTransfer() {
        constexpr int requests = 5;  // a sixth wrong password would end the game
        constexpr std::chrono::seconds patience{10};
        QTemporaryDir folder;
        LoopbackPeer peer(folder.path().toStdString());
        const std::filesystem::path settings = folder.path().toStdString() + "/settings.ini";
        std::ofstream(settings) << "servername = 127.0.0.1:" << peer.port()
                                << "\ntrustedauthority = " << peer.authority().string() << "\n";
        Session game({.settings = settings});
        play(game, "wait mapx 3 \n tick 30 \n tap restoredatabt \n tap agreebt \n tap continuebt");
        for (int digit = 1; digit <= 9; ++digit) {
            play(game, "tap numbt" + std::to_string(digit));
        }
        const auto frame = [&] {
            QCoreApplication::processEvents();
            game.stage().tick();
            if (game.stage().dirty()) {
                game.renderer.paint(game.stage(), screen_);
            }
        };
        frame();
        double worst = 0;
        for (int request = 0; request < requests; ++request) {
            const Point button = clipNamed(game, "restorebt").stageBounds().centre();
            worst = std::max(worst, millisecondsOf([&] {
                                 game.press(button);
                                 game.release();
                                 frame();
                             }));
            const auto start = std::chrono::steady_clock::now();
            while (!peer.heard()) {
                if (std::chrono::steady_clock::now() - start > patience) {
                    throw std::runtime_error("the request never reached the peer");
                }
                worst = std::max(worst, millisecondsOf(frame));
            }
            play(game, "tick 3 \n tap resultx \n tick 3");
        }
        print("transfer_frame_ms", worst);
    }

private:
    static void stageFullScene(GameRoot& root) {
        for (int slot = 1; slot <= positionCount; ++slot) {
            for (const PartInfo& info : allParts()) {
                Value& worn = root.character(slot)[info.attribute];
                worn = worn == notWorn ? Value(slot) : worn;
            }
            root.stance[slot] = 290 + 13 * slot;
            root.scenechar[slot] = Flag::on;
            root.scenechat[slot] = "Everybody dance!";
        }
        for (int prop = 1; prop <= propCount; ++prop) {
            root.propon[prop] = prop;
            root.proppick[prop] = 37 * prop;
        }
    }

    double frame(Renderer& renderer) {
        return millisecondsOf([&] {
            session_.tick();
            paint(renderer);
        });
    }

    // After the first frames, which make the sprites and are an opening rather than frames of play.
    std::vector<double> frames(Renderer& renderer, std::size_t count, std::size_t opening = 1) {
        for (std::size_t done = 0; done < opening; ++done) {
            frame(renderer);
        }
        std::vector<double> times(count);
        std::ranges::generate(times, [&] { return frame(renderer); });
        return times;
    }

    Session session_;
    QImage screen_{1920, 1080, QImage::Format_RGB32};
};

}  // namespace
}  // namespace marovelle

int main() {
    using namespace marovelle;
    try {
        std::cout << std::setprecision(4);
        std::optional<Bench> bench;
        print("launch_ms", millisecondsOf([&] { bench.emplace().paint(); }));
        bench->measureIdle();
        bench->measureTour();
        bench->measureColourDrag();
        bench->measureSave();
        bench->measureStudio();
        bench->measureResize();
        bench->measureTransfer();
        print("cores", parallelCores());
    } catch (const std::exception& failure) {
        std::cerr << "marovelle-bench: " << failure.what() << '\n';
        return 1;
    }
}
