/*
 * Plays the game with weighted random acts and paints it every so many acts. Each act drives the
 * session as a finger, a key or the system would, then lets a few frames pass, and each of those
 * notes the current screen. Painting either makes a small picture or goes through a painter that
 * remembers its last window size, setting and thread count. The acts and that painter each draw
 * from a random source seeded by the session, so neither uses up the other's numbers.
 */
#include "replay/monkey.h"

#include <QThreadPool>
#include <algorithm>
#include <array>
#include <optional>

#include "common/painting_cores.h"
#include "replay/finder.h"
#include "replay/session.h"
#include "stage/text_field.h"
#include "widgets/screen.h"

namespace marovelle {
namespace {

// Awkward input for fields that expect a name or a number: blanks, signs, markup, line breaks,
// several scripts and combined characters. 1e309 is larger than the largest double.
constexpr std::array oddTexts{"",
                              " ",
                              "Mina",
                              "0",
                              "-1",
                              "1e309",
                              "999999999",
                              "***",
                              "%s%n%00",
                              "a&b=c+d",
                              "\"'; --\\",
                              "<b>&amp;",
                              "一\n二\n",
                              "小兔子，",
                              "🙂👩‍👩‍👧",
                              "مرحبا",
                              "e\u0301\u0301",
                              "\xFF\xC3"};
constexpr std::array keys{Event::backKey, Event::menuKey, Event::enterKey};

template <class List>
auto pickFrom(Random& random, const List& list) {
    // The list must not be empty, as the last index would then be -1. The element is returned by
    // value, so it outlives a temporary list.
    return list[static_cast<std::size_t>(random.between(0, static_cast<int>(list.size()) - 1))];
}

class Monkey {
public:
    explicit Monkey(Session& session) : session_(session), random_(session.nextSeed()) {}

    void act();
    const std::set<int>& screens() const { return screens_; }

private:
    template <class List>
    auto pick(const List& list) {
        return pickFrom(random_, list);
    }
    Point anywhere() { return {random_.unit() * stageRect.width, random_.unit() * stageRect.height}; }
    Point onAButton();
    void pass(int frames);

    void tapButton() { tap(onAButton()); }
    void tapAnywhere() { tap(anywhere()); }
    void tap(Point at);
    void holdAndDrag();
    void useTwoFingers();
    void typeOddText();
    void pressKey() { session_.stage().key(pick(keys)); }
    void linger() { pass(random_.between(5, 60)); }
    void leaveAndReturn();
    void restart() { session_.restart(); }

    Session& session_;
    Random random_;
    std::set<int> screens_;
};

void Monkey::act() {
    struct Habit {
        int weight;  // in a thousand
        void (Monkey::*act)();
    };
    // The weights must add up to 1000, or some rolls would choose nothing or the last habits would
    // lose their share.
    static constexpr std::array<Habit, 9> habits{{{690, &Monkey::tapButton},
                                                  {110, &Monkey::tapAnywhere},
                                                  {50, &Monkey::holdAndDrag},
                                                  {20, &Monkey::useTwoFingers},
                                                  {50, &Monkey::typeOddText},
                                                  {12, &Monkey::pressKey},
                                                  {60, &Monkey::linger},
                                                  {7, &Monkey::leaveAndReturn},
                                                  {1, &Monkey::restart}}};
    int roll = random_.between(1, 1000);
    for (const Habit& habit : habits) {
        // Subtracts the weights until the roll is used up. A roll of 801 goes to 111, then 1, then
        // -49, and so picks the third habit, holdAndDrag.
        if ((roll -= habit.weight) <= 0) {
            (this->*habit.act)();
            break;
        }
    }
    pass(random_.between(0, 3));
}

// Notes the screen before and after every frame, as some screens are passed through at once.
void Monkey::pass(int frames) {
    // The count includes frame 0, which ticks by zero frames, so even pass(0) notes the screen
    // once.
    for (int frame = 0; frame <= frames; ++frame) {
        session_.tick(frame == 0 ? 0 : 1);
        // Cleared after every tick, so that a wish to quit never outlasts the frame that raised
        // it.
        session_.system.quitAsked = false;
        screens_.insert(session_.root().mapx.integer());
    }
}

Point Monkey::onAButton() {
    std::vector<Clip*> buttons = shownClips(session_.stage().root());
    // Buttons are gathered anew for each call, since any act or frame may change what is shown.
    std::erase_if(buttons, [](const Clip* clip) { return !isButton(*clip); });
    while (!buttons.empty()) {
        Clip* button = pick(buttons);
        const Rect box = button->stageBounds().intersected(stageRect);
        const Point inside = box.topLeft() + Point{random_.unit() * box.width, random_.unit() * box.height};
        // A random point can fall on a gap or on something in front, so the centre is tried before
        // the button is given up.
        for (const Point point : {inside, box.centre()}) {
            if (!box.empty() && button->contains(session_.stage().clipAt(point))) {
                return point;
            }
        }
        // Dropping the failed button makes the loop end: after the last one, any point of the
        // stage will do.
        std::erase(buttons, button);
    }
    return anywhere();
}

void Monkey::tap(Point at) {
    session_.press(at);
    // With no whole frame in between, the press and the release fall into the same frame.
    pass(random_.between(0, 1));
    session_.release();
}

void Monkey::holdAndDrag() {
    Point at = onAButton();
    session_.press(at);
    // With no stretches this is just a long press.
    for (int stretch = random_.between(0, 2); stretch > 0; --stretch) {
        pass(random_.between(1, 10));
        at = anywhere();
        session_.stage().move(at);
    }
    pass(random_.between(1, 30));
    // Released at the last place the finger moved to, which is why `at` follows each move.
    session_.stage().release(at);
}

void Monkey::useTwoFingers() {
    constexpr int secondFinger = 1;
    // Both places are chosen before either finger goes down, so the first press cannot change
    // where the second one lands.
    const Point second = onAButton();
    session_.press(onAButton());
    session_.stage().press(second, secondFinger);
    pass(random_.between(0, 4));
    // The fingers lift in the order in which they went down, so the second is for a moment the
    // only one.
    session_.release();
    session_.stage().release(second, secondFinger);
}

void Monkey::typeOddText() {
    std::vector<TextField*> fields;
    for (Clip* clip : shownClips(session_.stage().root())) {
        auto* field = dynamic_cast<TextField*>(clip);
        // A field that is covered or off stage is passed over, as a player could not reach it to
        // type.
        if (field != nullptr && field->editable() && reachablePoint(*field)) {
            fields.push_back(field);
        }
    }
    // Screens without input fields are common, so the act becomes a tap instead of being lost.
    if (fields.empty()) {
        tapButton();
        return;
    }
    std::string text;
    const std::string piece = pick(oddTexts);
    // Half of the texts are a single piece, a quarter are three and a quarter are 200, which makes
    // "Mina" 800 characters long.
    for (int copies = pick(std::array{1, 1, 3, 200}); copies > 0; --copies) {
        text += piece;
    }
    session_.type(*pick(fields), text);
}

void Monkey::leaveAndReturn() {
    session_.stage().setActive(false);
    pass(random_.between(0, 3));
    session_.stage().setActive(true);
}

// Paints as a player's window does. A window keeps its size and the game its setting from frame to frame, so
// only a fresh picture takes a new size, setting and number of painting threads; the others are painted
// over the last, as a window paints while the stage changes beneath it.
class WindowPainter {
public:
    // The thread count is read here, before paint() first limits the pool.
    explicit WindowPainter(Session& session)
        : session_(session),
          random_(session.nextSeed()),
          allThreads_(QThreadPool::globalInstance()->maxThreadCount()) {}

    void paint() {
        constexpr double overTheLast = 0.75;
        constexpr double oneThread = 0.3;
        // One thread cuts and paints the bands as several do, so it is kept to the smaller sizes: at the
        // largest it would cost the most time and reach no path that several threads miss.
        constexpr int mostForOneThread = 2560 * 1440;
        // The first painting is fresh because a default QSize is empty. After that, about one in
        // four is.
        const bool fresh = last_.isEmpty() || random_.unit() >= overTheLast;
        if (fresh) {
            last_ = pickFrom(random_, windowSizes);
            const bool alone =
                random_.unit() < oneThread && last_.width() * last_.height() <= mostForOneThread;
            // Of the sizes below, only 3840 x 2160 exceeds the limit for one thread. The other
            // choice is at least two threads, even on a machine with a single core.
            threads_ = alone ? 1 : std::max(2, allThreads_);
            low_ = random_.unit() < 0.5;
        }
        // Repeated for each painting, as the acts in between may have changed the setting or
        // restarted the game.
        chooseSetting();
        // Needs a name to last until the picture is painted; a temporary would restore the pool at
        // the end of this line.
        const PaintingCores only(threads_);
        session_.windowPicture(last_, fresh);
    }

private:
    // Sizes of players' screens and windows, the long and thin ones among them.
    static constexpr std::array windowSizes{QSize(1920, 1080), QSize(2560, 1440), QSize(3840, 2160),
                                            QSize(1280, 720),  QSize(1080, 1920), QSize(1366, 768),
                                            QSize(3000, 64),   QSize(64, 3000),   QSize(1700, 1000)};

    // As the options switch sets it. A view that asks for the best graphics keeps them whatever the setting.
    void chooseSetting() {
        GameRoot& root = session_.root();
        root.lag = low_ ? GraphicsSetting::low : GraphicsSetting::medium;
        if (session_.stage().quality() != Quality::high) {
            applyQualityOption(root);
        }
    }

    Session& session_;
    Random random_;
    const int allThreads_;
    QSize last_;
    int threads_ = 1;
    bool low_ = false;
};

}  // namespace

std::set<int> monkey(Session& session, int acts, const MonkeyPainting& painting) {
    // Painting meets odd values too, so it gets a turn now and then.
    constexpr int pictureWidth = 340;
    constexpr int pictureHeight = 200;
    // Made before the painter, so the player takes the same seed whether or not windows are
    // painted.
    Monkey player(session);
    std::optional<WindowPainter> window;
    if (painting.likeWindows) {
        window.emplace(session);
    }
    // Clears what earlier steps may have left behind: a wish to quit, or a game sent to the
    // background.
    session.system.quitAsked = false;
    session.stage().setActive(true);
    for (int act = 1; act <= acts; ++act) {
        player.act();
        // `everyActs` must not be zero. Acts count from 1, so with 100 the first painting follows
        // act 100.
        if (act % painting.everyActs == 0) {
            if (window) {
                window->paint();
                if (painting.framesPainted != nullptr) {
                    ++*painting.framesPainted;
                }
            } else {
                session.picture(pictureWidth, pictureHeight);
            }
            // The noted effects would otherwise pile up through a long run.
            session.sound.effects.clear();
        }
    }
    return player.screens();
}

}  // namespace marovelle
