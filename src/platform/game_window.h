#pragma once
// The window that a stage is played in. It ticks the stage 24 times a second, hands it fingers, keys and
// text, paints it when it has changed, and sends it to the background when the player has left.

#include <QElapsedTimer>
#include <QRasterWindow>
#include <QTimer>

#include "platform/finger_queue.h"
#include "platform/text_editor.h"
#include "platform/window_frame.h"
#include "stage/device.h"

class QInputMethodQueryEvent;

namespace marovelle {

class BannerMessages;
class Renderer;

class GameWindow : public QRasterWindow, public System {
public:
    GameWindow(Renderer& renderer, const Fonts& fonts, BannerMessages& messages);
    ~GameWindow() override;

    void open(bool fullScreen);

    // Starts playing a stage, or stops if it is null. Without a stage the window shows only messages.
    void setStage(Stage* stage);

    // Told before the stage is.
    std::function<void(bool background)> onBackground = [](bool) {};

    void copyToClipboard(const std::string& text) override;
    void openLink(const std::string& address) override;
    void editText(TextField* field) override;
    void quit() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startTicking();
    void scheduleTick();
    void tick();

    bool takeInput(QEvent& event);
    void takeMouse(const QMouseEvent& event);
    void takeTouches(const QTouchEvent& event);
    void takeFinger(FingerEvent touch, QPointF inWindow, int finger);
    void takeKey(const QKeyEvent& key);
    void answer(QInputMethodQueryEvent& question) const;
    void showCaret();

    void noteApplicationState(Qt::ApplicationState state);
    void followPlayer();

    QTransform stageToWindow() const;

    const Fonts& fonts_;
    BannerMessages& messages_;
    Stage* stage_ = nullptr;
    std::optional<FingerQueue> fingers_;
    TextEditor editor_;
    WindowFrame frame_;

    QTimer ticker_;
    QElapsedTimer clock_;
    double lastTick_ = 0;  // both in milliseconds of that clock
    double nextTick_ = 0;

    QTimer blinker_;
    bool caretLit_ = false;

    bool away_ = false;  // in another app
    bool linkOpened_ = false;
};

}  // namespace marovelle
