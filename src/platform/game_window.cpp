#include "platform/game_window.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <cmath>

#include "platform/banner_messages.h"
#include "platform/links.h"
#include "render/conversions.h"
#include "render/fonts.h"
#include "stage/stage.h"

namespace marovelle {
namespace {

constexpr int mouseFinger = 0;
constexpr std::chrono::milliseconds blinkTime{530};

}  // namespace

GameWindow::GameWindow(Renderer& renderer, const Fonts& fonts, BannerMessages& messages)
    : fonts_(fonts), messages_(messages), editor_(fonts), frame_(renderer) {
    setTitle("Marovelle");
    messages_.onChange = [this] { update(); };

    ticker_.setSingleShot(true);
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.callOnTimeout([this] { tick(); });
    blinker_.callOnTimeout([this] {
        caretLit_ = !caretLit_;
        update(stageToWindow().mapRect(toQt(editor_.caretBox().inset(-1))).toAlignedRect());
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &GameWindow::noteApplicationState);
    connect(this, &QWindow::visibilityChanged, this, &GameWindow::followPlayer);
}

GameWindow::~GameWindow() {
    messages_.onChange = [] {};
    disconnect();
}

void GameWindow::open(bool fullScreen) {
    constexpr double shareOfScreen = 0.8;
    const QSize stageSize = toQt(stageRect).size().toSize();
    setMinimumSize(stageSize / 2);
    if (fullScreen) {
        // Without a window manager nobody else would size it.
        setGeometry(screen()->geometry());
        showFullScreen();
    } else {
        resize(stageSize.scaled(screen()->availableSize() * shareOfScreen, Qt::KeepAspectRatio));
        showNormal();
    }
    requestActivate();
}

// --- Time

void GameWindow::setStage(Stage* stage) {
    stage_ = stage;
    ticker_.stop();
    fingers_.reset();
    if (stage_ != nullptr) {
        fingers_.emplace(*stage_);
        startTicking();
    }
}

void GameWindow::startTicking() {
    clock_.start();
    lastTick_ = nextTick_ = 0;
    scheduleTick();
    update();
}

// Ticks keep to their own beat, which a slow frame shifts instead of being made up for.
void GameWindow::scheduleTick() {
    const auto now = static_cast<double>(clock_.elapsed());
    nextTick_ = std::max(nextTick_ + tickMilliseconds, now);
    ticker_.start(static_cast<int>(std::lround(nextTick_ - now)));
}

void GameWindow::tick() {
    const auto now = static_cast<double>(clock_.elapsed());
    stage_->tick(now - std::exchange(lastTick_, now));
    fingers_->ticked();
    if (stage_->dirty()) {
        update();
    }
    scheduleTick();
}

// --- Painting

QTransform GameWindow::stageToWindow() const {
    return QTransform::fromScale(width() / stageRect.width, height() / stageRect.height);
}

void GameWindow::paintEvent(QPaintEvent* event) {
    // Once the whole stage has been painted, all of it is shown, though only a part may have been asked for.
    if (frame_.paint(stage_, size() * devicePixelRatio()) && !event->rect().contains(QRect({}, size()))) {
        QTimer::singleShot(0, this, [this] { update(); });
    }
    QPainter painter(this);
    painter.drawImage(QRect({}, size()), frame_.image());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(stageToWindow());
    editor_.paint(painter, caretLit_);
    messages_.paint(painter, fonts_.face(Font::quicksand));
}

// --- Fingers, keys and text

bool GameWindow::event(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // What the window showed no longer fits it: all of it is painted anew, not only what has just come
        // into view, or the old frame would stay on, cropped.
        update();
    }
    if (event->type() == QEvent::InputMethodQuery) {
        answer(static_cast<QInputMethodQueryEvent&>(*event));
    } else if (stage_ == nullptr || !takeInput(*event)) {
        return QRasterWindow::event(event);
    }
    event->accept();
    return true;
}

// What input changes is painted with the next tick, so the stage is never painted more than 24 times a
// second.
bool GameWindow::takeInput(QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            takeMouse(static_cast<QMouseEvent&>(event));
            return true;
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            takeTouches(static_cast<QTouchEvent&>(event));
            return true;
        case QEvent::TouchCancel:
            fingers_->cancel();
            return true;
        case QEvent::KeyPress:
            takeKey(static_cast<QKeyEvent&>(event));
            return true;
        case QEvent::KeyRelease:  // a phone would leave the app on an unclaimed back key
            return true;
        case QEvent::InputMethod:
            stage_->run([&] { editor_.compose(static_cast<QInputMethodEvent&>(event)); });
            showCaret();
            return true;
        default:
            return false;
    }
}

void GameWindow::takeMouse(const QMouseEvent& event) {
    // Some systems report every touch a second time as a mouse.
    if (event.deviceType() == QInputDevice::DeviceType::TouchScreen) {
        return;
    }
    if (event.type() == QEvent::MouseMove) {
        takeFinger(FingerEvent::move, event.position(), mouseFinger);
    } else if (event.button() == Qt::LeftButton) {
        const bool pressed = event.type() == QEvent::MouseButtonPress;
        takeFinger(pressed ? FingerEvent::press : FingerEvent::release, event.position(), mouseFinger);
    }
}

void GameWindow::takeTouches(const QTouchEvent& event) {
    for (const QEventPoint& point : event.points()) {
        const FingerEvent touch = point.state() == QEventPoint::Pressed    ? FingerEvent::press
                                  : point.state() == QEventPoint::Released ? FingerEvent::release
                                                                           : FingerEvent::move;
        takeFinger(touch, point.position(), mouseFinger + 1 + point.id());
    }
}

void GameWindow::takeFinger(FingerEvent touch, QPointF inWindow, int finger) {
    const QPointF onStage = stageToWindow().inverted().map(inWindow);
    const Point at{onStage.x(), onStage.y()};
    if (touch != FingerEvent::press) {
        fingers_->add(touch, at, finger);
        return;
    }
    away_ = false;
    followPlayer();
    const TextField* edited = stage_->focus();
    if (edited != nullptr) {
        QGuiApplication::inputMethod()->commit();
    }
    fingers_->add(touch, at, finger);
    if (edited != nullptr && stage_->focus() == edited) {
        editor_.placeCaret(at);
        showCaret();
        QGuiApplication::inputMethod()->show();
    }
}

void GameWindow::takeKey(const QKeyEvent& key) {
    bool typed = false;
    stage_->run([&] { typed = editor_.takeKey(key); });
    if (typed) {
        showCaret();
    } else if (key.isAutoRepeat()) {
        return;
    } else if (key.key() == Qt::Key_Escape || key.key() == Qt::Key_Back) {
        // As on a phone, the back key first puts the keyboard away.
        editor_.editing() ? stage_->setFocus(nullptr) : stage_->key(Event::backKey);
    } else if (key.key() == Qt::Key_Menu) {
        stage_->key(Event::menuKey);
    } else if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        stage_->key(Event::enterKey);
        stage_->setFocus(nullptr);
    }
}

void GameWindow::answer(QInputMethodQueryEvent& question) const {
    for (quint32 bit = 1; bit != 0; bit <<= 1) {
        if ((question.queries().toInt() & bit) == 0) {
            continue;
        }
        const auto query = static_cast<Qt::InputMethodQuery>(bit);
        question.setValue(query, query == Qt::ImCursorRectangle
                                     ? stageToWindow().mapRect(toQt(editor_.caretBox()))
                                     : editor_.describe(query));
    }
}

void GameWindow::showCaret() {
    caretLit_ = true;
    editor_.editing() ? blinker_.start(blinkTime) : blinker_.stop();
    QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
    update();
}

void GameWindow::editText(TextField* field) {
    editor_.edit(nullptr);
    QGuiApplication::inputMethod()->reset();
    editor_.edit(field);
    // An input method looks again at whether it is wanted only when it hears that the focus has moved.
    Q_EMIT focusObjectChanged(this);
    showCaret();
    QGuiApplication::inputMethod()->setVisible(editor_.editing());
}

// --- Coming and going

// A game that fills the screen has been left once another app is in front. One in a window stays in sight
// and plays on, unless it has just sent the player to the browser.
void GameWindow::noteApplicationState(Qt::ApplicationState state) {
    if (state == Qt::ApplicationInactive) {
        away_ = std::exchange(linkOpened_, false) || windowStates().testFlag(Qt::WindowFullScreen);
    } else {
        away_ = state != Qt::ApplicationActive;
    }
    followPlayer();
}

void GameWindow::followPlayer() {
    const bool present = !away_ && visibility() != Minimized && visibility() != Hidden;
    if (stage_ == nullptr || present == stage_->active()) {
        return;
    }
    onBackground(!present);
    fingers_->cancel();
    stage_->setActive(present);
    present ? startTicking() : ticker_.stop();
}

void GameWindow::copyToClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void GameWindow::openLink(const std::string& address) {
    if (!isWebAddress(address)) {
        messages_.report("Only http and https addresses can be opened, not " + address + ".");
    } else if (QDesktopServices::openUrl(QUrl(QString::fromStdString(address)))) {
        linkOpened_ = true;
    } else {
        messages_.report("No browser could be started for " + address + ".");
    }
}

void GameWindow::quit() {
    QCoreApplication::exit(EXIT_SUCCESS);
}

}  // namespace marovelle
