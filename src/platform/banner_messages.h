#pragma once
// Shows each message for a few seconds on a banner at the top of the window, one after another, besides
// writing it to the console. The game goes on beneath, and taps pass through.

#include <QString>
#include <QTimer>
#include <deque>

#include "platform/console_messages.h"

class QFont;
class QPainter;

namespace marovelle {

class BannerMessages : public ConsoleMessages {
public:
    BannerMessages();

    // Who to tell when the banner needs painting.
    std::function<void()> onChange = [] {};

    // The painter must be in stage units. A message's time runs from its first painting.
    void paint(QPainter& painter, QFont face);

protected:
    void announce(const std::string& message) override;

private:
    std::deque<QString> waiting_;
    QTimer showing_;
};

}  // namespace marovelle
