/*
 * Drives a real `GameWindow` with Qt events and watches what its stage and input field make of
 * them. Events go in through `sendEvent`, which delivers them before it returns, while the stage
 * moves on only with its ticks, so tests call `awaitTicks` where a tick has to act. Stage events
 * end up in `log`, paints are counted by `CountingWindow`, and `ask` puts the questions an input
 * method would. Positions sent to the window are twice those on the stage.
 */
#include <gmock/gmock.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include "common/offscreen.h"
#include "platform/banner_messages.h"
#include "platform/event_wait.h"
#include "platform/game_window.h"
#include "stage/text_field.h"

namespace marovelle {
namespace {

using testing::ElementsAre;

// Notes the number of paints and the area of the latest, then paints as usual.
struct CountingWindow : GameWindow {
    using GameWindow::GameWindow;

    void paintEvent(QPaintEvent* event) override {
        ++paints;
        painted = event->rect();
        GameWindow::paintEvent(event);
    }

    int paints = 0;
    QRect painted;
};

// A window twice the size of its stage, with one input field. Whatever the stage hears goes in the log.
struct WindowTest : testing::Test {
    WindowTest() {
        field.makeEditable({.maxLength = 8});
        for (const auto& [event, name] : {std::pair{Event::press, "press"},
                                          {Event::release, "release"},
                                          {Event::backKey, "back"},
                                          {Event::enterKey, "enter"},
                                          {Event::deactivate, "leave"},
                                          {Event::activate, "return"}}) {
            root.onStage(event, [this, name = name] { log.emplace_back(name); });
        }
        window.resize(1700, 1000);
        window.show();
        window.setStage(&stage);
        awaitTicks(2);
    }
    // Members go in reverse order, so the stage is destroyed before the window, which must let go
    // of it first.
    ~WindowTest() override { window.setStage(nullptr); }

    // Waits for at least `count` more ticks and fails after 30 seconds, so a stage that stands
    // still cannot hang the run.
    void awaitTicks(int count) {
        const long end = stage.ticks() + count;
        ASSERT_TRUE(waitUntil([&] { return stage.ticks() >= end; }, std::chrono::seconds(30)));
    }

    void send(QEvent&& event) { QCoreApplication::sendEvent(&window, &event); }

    void click(QPointF at) {
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            send(QMouseEvent(type, at, at, Qt::LeftButton, {}, {}));
        }
    }
    void key(int code, Qt::KeyboardModifiers held = {}) { send(QKeyEvent(QEvent::KeyPress, code, held)); }
    void type(const QString& text) { send(QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, {}, text)); }

    QVariant ask(Qt::InputMethodQuery query) {
        QInputMethodQueryEvent question(query);
        QCoreApplication::sendEvent(&window, &question);
        return question.value(query);
    }

    Offscreen parts;
    BannerMessages messages;
    CountingWindow window{parts.renderer, parts.fonts, messages};
    Stage stage{{messages, parts.assets, parts.art, parts.fonts, parts.sound, parts.store, parts.vault,
                 parts.network, parts.settings, window, parts.random, parts.secureRandom}};
    Clip& root = stage.makeRoot();
    TextField& field =
        root.add<TextField>("field", Rect{100, 100, 300, 40}, TextStyle{.align = Align::start});
    std::vector<std::string> log;
};

TEST_F(WindowTest, ATickSeesEachOfTheQuickestTaps) {
    root.startLoop("watch", [&] { log.emplace_back(stage.pointerDown() ? "held" : "idle"); });
    // Both taps are sent before a tick can run, yet the loop must find the pointer down once
    // within each of them.
    click({20, 40});
    click({1000, 800});
    awaitTicks(2);
    // Drops the "idle" entries of later ticks, whose number depends on timing.
    log.resize(6);
    EXPECT_THAT(log, ElementsAre("press", "held", "release", "press", "held", "release"));
    EXPECT_EQ(stage.pointer(), (Point{500, 400}));
}

TEST_F(WindowTest, SeveralFingersAreDownAtOnce) {
    const QPointingDevice screen;
    const auto touch = [&](QEvent::Type type, QEventPoint::State first, QEventPoint::State second) {
        send(QTouchEvent(type, &screen, {}, {QEventPoint(0, first, {}, {}), QEventPoint(1, second, {}, {})}));
        awaitTicks(1);
    };
    touch(QEvent::TouchBegin, QEventPoint::Pressed, QEventPoint::Pressed);
    // The first finger lifts and the second stays, so the pointer still counts as down until the
    // touch is cancelled.
    touch(QEvent::TouchUpdate, QEventPoint::Released, QEventPoint::Stationary);
    EXPECT_THAT(log, ElementsAre("press", "press", "release"));
    EXPECT_TRUE(stage.pointerDown());
    send(QTouchEvent(QEvent::TouchCancel, &screen));
    EXPECT_FALSE(stage.pointerDown());
}

TEST_F(WindowTest, OnlyAChangeIsPainted) {
    // Lets the paints that follow showing the window pass before the count starts from zero.
    awaitTicks(3);
    window.paints = 0;
    awaitTicks(5);
    EXPECT_EQ(window.paints, 0);
    field.setText("new");
    EXPECT_TRUE(waitUntil([&] { return !stage.dirty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(window.paints, 1);
}

TEST_F(WindowTest, AWindowOfANewSizeIsPaintedWhole) {
    // One size is smaller than the window's 1700 by 1000 and one larger. A paint of just the newly
    // uncovered strip would not match the whole rectangle.
    for (const QSize size : {QSize(900, 520), QSize(1800, 1100)}) {
        window.resize(size);
        EXPECT_TRUE(waitUntil([&] { return window.painted == QRect({}, size); }, std::chrono::seconds(30)))
            << size.width();
    }
}

TEST_F(WindowTest, KeysEditAtTheCaretWithinTheRules) {
    click({300, 240});
    type("a🙂z");
    // Steps back over the z, so Backspace takes the whole emoji, though it is two UTF-16 units
    // long.
    key(Qt::Key_Left);
    key(Qt::Key_Backspace);
    EXPECT_EQ(field.text(), "az");

    // The line break is dropped, and beside "az" only six more characters fit into the limit of 8,
    // so 789 is lost.
    QGuiApplication::clipboard()->setText("12\n3456789");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), "a123456z");

    awaitTicks(1);
    // Lands at 100.5 on the stage, just inside the field's left edge at 100, which puts the caret
    // before the "a". Shift and Right select that letter, so "B" can replace it although the field
    // is full.
    click({201, 240});
    key(Qt::Key_Right, Qt::ShiftModifier);
    type("B");
    EXPECT_EQ(field.text(), "B123456z");

    log.clear();
    // The first Escape ends the editing, so the "x" reaches no field. The two presses together
    // give a single "back".
    key(Qt::Key_Escape);
    type("x");
    key(Qt::Key_Escape);
    EXPECT_EQ(field.text(), "B123456z");
    EXPECT_THAT(log, ElementsAre("back"));
}

TEST_F(WindowTest, AnInputMethodComposesAndLearnsNothingOfAMaskedText) {
    EXPECT_FALSE(ask(Qt::ImEnabled).toBool());
    click({300, 240});
    EXPECT_TRUE(ask(Qt::ImEnabled).toBool());
    const double start = ask(Qt::ImCursorRectangle).toRectF().x();

    // Text still being composed is not part of the field's text; only the committed string is.
    send(QInputMethodEvent("tuzi", {}));
    EXPECT_EQ(field.text(), "");
    QInputMethodEvent commit;
    commit.setCommitString("兔子");
    send(std::move(commit));
    EXPECT_EQ(field.text(), "兔子");
    EXPECT_NEAR(ask(Qt::ImCursorRectangle).toRectF().x() - start, 2 * field.textSize().width, 1);

    field.setMasked(true);
    // Emptied first, so that anything the copy gave away would show.
    QGuiApplication::clipboard()->clear();
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "");
    EXPECT_EQ(ask(Qt::ImSurroundingText).toString().toStdString(), "**");
}

TEST_F(WindowTest, AFieldMayBeRemovedByItsOwnChange) {
    // The field goes while the key that changed it is still being handled, and "b" then arrives
    // with no field to take it.
    field.on(Event::change, [&] { field.remove(); });
    click({300, 240});
    type("a");
    type("b");
    awaitTicks(2);
    EXPECT_FALSE(ask(Qt::ImEnabled).toBool());
}

TEST_F(WindowTest, LosingTheFocusIsLeavingOnlyOnAFullScreen) {
    // Emits Qt's own signal, so the states come in a fixed order without the desktop's help.
    const auto become = [](Qt::ApplicationState state) { Q_EMIT qGuiApp->applicationStateChanged(state); };
    become(Qt::ApplicationInactive);
    // In an ordinary window, inactive alone is not leaving, but suspended is. The first "leave" in
    // the log therefore comes from the suspension, the second from going inactive on the full
    // screen.
    EXPECT_TRUE(stage.active());
    become(Qt::ApplicationSuspended);
    become(Qt::ApplicationActive);
    window.showFullScreen();
    become(Qt::ApplicationInactive);
    become(Qt::ApplicationActive);
    EXPECT_THAT(log, ElementsAre("leave", "return", "leave", "return"));
    awaitTicks(1);
}

}  // namespace
}  // namespace marovelle
